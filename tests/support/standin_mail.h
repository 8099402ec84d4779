#pragma once
// A stand-in for the user's mail program: an "xdg-email" first on PATH that writes the
// arguments it was given to a file (one per line, NUL-separated) and ends with a chosen status.
// PATH is set back when the stand-in goes.
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

namespace tvtest {

class StandInMail {
public:
    // `exitStatus` 3 is how xdg-email says that no mail program is set up.
    explicit StandInMail(int exitStatus = 0, bool onPath = true) : oldPath_(qgetenv("PATH")) {
        const QString script = dir_.filePath("xdg-email");
        QFile f(script);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\nexit %2\n")
                        .arg(argsPath(), QString::number(exitStatus))
                        .toUtf8());
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Without the stand-in, PATH holds only an empty folder: no mail program at all.
        const QByteArray folder = onPath ? dir_.path().toUtf8() : (dir_.path() + "/none").toUtf8();
        qputenv("PATH", folder + ":" + (onPath ? oldPath_ : QByteArray()));
    }
    ~StandInMail() { qputenv("PATH", oldPath_); }
    StandInMail(const StandInMail&) = delete;
    StandInMail& operator=(const StandInMail&) = delete;

    QString argsPath() const { return dir_.filePath("args"); }
    bool called() const { return QFile::exists(argsPath()); }
    // The arguments of the last call.
    QStringList arguments() const {
        QFile f(argsPath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0')) out << QString::fromUtf8(a);
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    // The value after `option` ("--subject", "--body"), or a null string.
    QString value(const QString& option) const {
        const QStringList a = arguments();
        const int i = int(a.indexOf(option));
        return i >= 0 && i + 1 < a.size() ? a[i + 1] : QString();
    }
    QStringList attachments() const {
        const QStringList a = arguments();
        QStringList out;
        for (int i = 0; i + 1 < a.size(); ++i)
            if (a[i] == "--attach") out << a[i + 1];
        return out;
    }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace tvtest
