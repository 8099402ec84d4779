/*
 * Fields are written by appending little-endian bytes to the writer's buffer. They are read back
 * through take, the only place that checks bounds and sets the cut state. A getter whose take is
 * refused returns false without storing anything into its output.
 */
#include "core/recordio.h"

#include <QtEndian>
#include <cstring>

namespace tv {

void RecordWriter::putInt16(qint16 v) {
    char b[2];
    qToLittleEndian<qint16>(v, b);
    out_.append(b, 2);
}

void RecordWriter::putInt32(qint32 v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out_.append(b, 4);
}

void RecordWriter::putFloat(float v) {
    quint32 bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    putInt32(qint32(bits));
}

void RecordWriter::putText(const QByteArray& bytes) {
    // The stored length always matches the bytes that follow: a 70000-byte text keeps its first
    // 65535 bytes and stores 65535.
    const QByteArray t = bytes.left(0xFFFF);
    putInt16(qint16(quint16(t.size())));
    out_.append(t);
}

// Once the reader is cut, every later request fails, even one that would fit. The test subtracts
// pos_ from the size rather than adding n to pos_, so a huge n cannot overflow.
bool RecordReader::take(qsizetype n, const char*& p) {
    if (cut_ || n > data_.size() - pos_) {
        cut_ = true;
        return false;
    }
    p = data_.constData() + pos_;
    pos_ += n;
    return true;
}

bool RecordReader::getInt16(qint16& v) {
    const char* p = nullptr;
    if (!take(2, p)) return false;
    v = qFromLittleEndian<qint16>(p);
    return true;
}

bool RecordReader::getInt32(qint32& v) {
    const char* p = nullptr;
    if (!take(4, p)) return false;
    v = qFromLittleEndian<qint32>(p);
    return true;
}

bool RecordReader::getUInt32(quint32& v) {
    qint32 s = 0;
    if (!getInt32(s)) return false;
    v = quint32(s);
    return true;
}

bool RecordReader::getFloat(float& v) {
    qint32 bits = 0;
    if (!getInt32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}

bool RecordReader::getText(QByteArray& bytes) {
    const qsizetype start = pos_;
    qint16 len = 0;
    if (!getInt16(len)) return false;
    const char* p = nullptr;
    if (!take(quint16(len), p)) {
        pos_ = start;  // the length was read but its text is not all there: nothing of it counts
        return false;
    }
    bytes = QByteArray(p, quint16(len));
    return true;
}

}  // namespace tv
