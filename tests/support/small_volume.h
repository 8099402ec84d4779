#pragma once
// A tiny volume of its own (a tmpfs of a few kilobytes) for the cases of a full disk or a
// read-only folder (file permissions do not stop root; a read-only mount does). Mounting needs
// root; where it is not allowed, available() is false and the test skips. Where the tests must
// reach those cases (CI, where the variable CI is set: .ci/run sets it), a volume that cannot be
// mounted fails the test instead, so a table of such cases cannot pass by skipping them all.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

namespace tvtest {

class SmallVolume {
public:
    explicit SmallVolume(int kilobytes) : SmallVolume(kilobytes, QString()) {}
    // Mounted on `at`, an existing empty folder (a folder of a library, say), instead of a
    // temporary folder of its own.
    SmallVolume(int kilobytes, const QString& at) : path_(at) {
        if (path_.isEmpty()) {
            if (!dir_.isValid()) return;
            path_ = dir_.path();
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallVolume() {
        if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    // False when the volume could not be mounted; that fails the test where mounting must work.
    bool available() const {
        if (!mounted_ && mustMount())
            ADD_FAILURE() << "a small volume cannot be mounted on " << path_.toStdString() << " (" << why_
                          << "); CI must reach the cases of a full or read-only volume";
        return mounted_;
    }
    // Whether the run must reach the cases that need a small volume: the variable CI is set (and
    // neither "0" nor "false").
    static bool mustMount() {
        const QByteArray ci = qgetenv("CI").trimmed().toLower();
        return !ci.isEmpty() && ci != "0" && ci != "false";
    }
    // Mounts the volume again read-only, with what it holds: a read-only share or archive.
    bool makeReadOnly() {
        return mounted_ && ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills what room is left with a file of its own, so that not even a small file fits.
    // False when that file cannot be made.
    bool fill() const {
        QFile filler(filePath("filler"));
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        return true;
    }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
    std::string why_ = "no folder to mount it on";
};

}  // namespace tvtest
