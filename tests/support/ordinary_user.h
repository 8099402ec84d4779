#pragma once
// Runs the rest of a scope as an ordinary user (nobody), so that file permissions hold: root
// ignores them. Process-wide: meant for tests without threads of their own that touch files.
// Without root the process is an ordinary user already and nothing changes.
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace tvtest {

class OrdinaryUser {
public:
    OrdinaryUser() {
        if (::geteuid() == 0) switched_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~OrdinaryUser() {
        if (switched_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Opens the folders from `path` up to (not including) /tmp to every user, so that the ordinary
    // user reaches what a test made under a temporary folder.
    static void openWayTo(const QString& path) {
        for (QString p = path; p.size() > 1; p = QFileInfo(p).path()) {
            if (p == QLatin1String("/tmp")) break;
            if (QFileInfo(p).isDir()) ::chmod(QFile::encodeName(p).constData(), 0777);
        }
    }

private:
    bool switched_ = false;
};

}  // namespace tvtest
