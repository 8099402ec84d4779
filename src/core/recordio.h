#pragma once
// Packed record files: little-endian, no padding. A 16-bit Integer, a flag as an Integer (True is
// -1), a 32-bit Long, an IEEE 754 Single, and a variable text as a 16-bit unsigned byte length
// followed by that many bytes. The reader never reads past its data: a field that would run past
// the end is not read, and the reader stays cut from then on, so a caller keeps exactly the fields
// (or records) that were complete.
#include <QByteArray>
#include <QtGlobal>

namespace tv {

class RecordWriter {
public:
    void putInt16(qint16 v);
    void putFlag(bool v) { putInt16(v ? -1 : 0); }
    void putInt32(qint32 v);
    void putUInt32(quint32 v) { putInt32(qint32(v)); }
    void putFloat(float v);
    // A 16-bit length and the bytes; only the first 65535 bytes of a longer text are kept, so
    // callers with multi-byte texts cut them at a character boundary first.
    void putText(const QByteArray& bytes);

    const QByteArray& bytes() const { return out_; }

private:
    QByteArray out_;
};

class RecordReader {
public:
    explicit RecordReader(const QByteArray& data, qsizetype start = 0) : data_(data), pos_(start) {}

    // Each returns false, reads nothing and cuts the reader when the field is not all there.
    bool getInt16(qint16& v);
    bool getInt32(qint32& v);
    bool getUInt32(quint32& v);
    bool getFloat(float& v);
    bool getText(QByteArray& bytes);

    bool cut() const { return cut_; }
    bool atEnd() const { return cut_ || pos_ >= data_.size(); }
    qsizetype position() const { return pos_; }

private:
    bool take(qsizetype n, const char*& p);

    QByteArray data_;  // shared, not copied
    qsizetype pos_;
    bool cut_ = false;
};

}  // namespace tv
