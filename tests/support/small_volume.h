#pragma once
// A tiny volume of its own (a tmpfs of a few kilobytes) for the cases of a full disk or a
// read-only folder (file permissions do not stop root; a read-only mount does). Mounting needs
// root; where it is not allowed, available() is false and the test skips.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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
    }
    ~SmallVolume() {
        if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool available() const { return mounted_; }
    // Mounts the volume again read-only, with what it holds: a read-only share or archive.
    bool makeReadOnly() {
        return mounted_ && ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs",
                                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
};

}  // namespace tvtest
