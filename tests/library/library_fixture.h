#pragma once
// A library on disk for the tree tests: folders and files made under a temporary folder, and
// custom presentations whose heads carry the lifetime under test.
#include "document/kvp_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace libtest {

class LibraryDir {
public:
    LibraryDir() { EXPECT_TRUE(tmp_.isValid()); }

    QString path() const { return tmp_.path(); }
    QString at(const QString& relative) const { return tmp_.path() + "/" + relative; }

    void folder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(at(relative))); }
    void file(const QString& relative, const QByteArray& bytes = "x") const {
        QFile f(at(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(relative);
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    bool exists(const QString& relative) const { return QFile::exists(at(relative)); }

private:
    QTemporaryDir tmp_;
};

// A whole custom presentation file with the given lifetime: its record block (header, slide
// record 0, group record 0) written by the document's own writer, then some presentation bytes.
inline QByteArray kvpFile(const QString& startDate, const QString& endDate, bool removeWhenExpired) {
    tv::PresentationHeader plain;
    plain.name = QStringLiteral("Author");
    plain.adminPassword = tv::kNoAdminPassword;
    plain.startDate = startDate;
    plain.endDate = endDate;
    plain.removeWhenExpired = removeWhenExpired;
    tv::RecordBlock block;
    block.header = tv::storedHeader(plain);
    block.slides.resize(1);
    block.groups.resize(1);
    return tv::writeRecordBlock(block) + QByteArray(64, 'P');
}

// Where the 16-bit length of the end date lies in a file made by kvpFile.
inline int endDateLengthOffset(const QString& startDate) {
    return 4 + 40 + 20 + 20 + 512 + 2 + 2 + 2 + 2 + int(startDate.size());
}

inline void putInt16At(QByteArray& bytes, int offset, qint16 value) {
    qToLittleEndian(value, bytes.data() + offset);
}

inline void putInt32At(QByteArray& bytes, int offset, qint32 value) {
    qToLittleEndian(value, bytes.data() + offset);
}

}  // namespace libtest
