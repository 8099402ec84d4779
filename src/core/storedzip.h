#pragma once
// A zip archive of stored (uncompressed) entries, written in one go: enough for a small package
// the office reads (an icon set of a few pictures, an OpenDocument file whose parts are chosen by
// hand).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <array>
#include <utility>

namespace tv {

inline quint32 crc32Of(const QByteArray& bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char b : bytes) crc = table[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Writes `entries` (name, bytes) in their order; false when the file cannot be written.
inline bool writeStoredZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries) {
    QByteArray out, directory;
    const auto u16 = [](QByteArray& to, quint16 v) {
        v = qToLittleEndian(v);
        to.append(reinterpret_cast<const char*>(&v), 2);
    };
    const auto u32 = [](QByteArray& to, quint32 v) {
        v = qToLittleEndian(v);
        to.append(reinterpret_cast<const char*>(&v), 4);
    };
    for (const auto& [name, bytes] : entries) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32Of(bytes);
        const quint32 offset = quint32(out.size());
        u32(out, 0x04034b50);
        u16(out, 10);  // version needed
        u16(out, 0);   // flags
        u16(out, 0);   // stored
        u16(out, 0);   // time
        u16(out, 0x21);  // date: 1980-01-01
        u32(out, crc);
        u32(out, quint32(bytes.size()));
        u32(out, quint32(bytes.size()));
        u16(out, quint16(n.size()));
        u16(out, 0);
        out += n;
        out += bytes;
        u32(directory, 0x02014b50);
        u16(directory, 20);
        u16(directory, 10);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0x21);
        u32(directory, crc);
        u32(directory, quint32(bytes.size()));
        u32(directory, quint32(bytes.size()));
        u16(directory, quint16(n.size()));
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u32(directory, 0);
        u32(directory, offset);
        directory += n;
    }
    const quint32 directoryAt = quint32(out.size());
    out += directory;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(directory.size()));
    u32(out, directoryAt);
    u16(out, 0);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.flush();
}

}  // namespace tv
