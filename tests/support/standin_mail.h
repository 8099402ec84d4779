#pragma once
// A stand-in for the user's mail program: an "xdg-email" first on PATH that writes the
// arguments it was given to a file (one per line, NUL-separated) and ends with a chosen status,
// at once, after a while, or once the test lets it (as xdg-email does on a busy machine, or a
// mail program the user had open). PATH is set back when the stand-in goes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include "support/test_util.h"

namespace tvtest {

class StandInMail {
public:
    // `exitStatus` 3 is how xdg-email says that no mail program is set up.
    explicit StandInMail(int exitStatus = 0, bool onPath = true) : oldPath_(qgetenv("PATH")) {
        behave(exitStatus, 0);
        QDir(dir_.path()).mkdir("calls");
        QDir(dir_.path()).mkdir("ended");
        // Each call: its arguments (also under calls/, one file a call), its process number, the
        // wait, the status, and a mark under ended/ as it ends.
        const QString script = dir_.filePath("xdg-email");
        QFile f(script);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QStringLiteral("#!/bin/sh\n"
                                   "d='%1'\n"
                                   "printf '%s\\0' \"$@\" > \"$d/args\"\n"
                                   "cp \"$d/args\" \"$d/calls/$$\"\n"
                                   "echo $$ > \"$d/pid\"\n"
                                   "while [ -e \"$d/hold\" ]; do sleep 0.05; done\n"
                                   "read status delay < \"$d/behaviour\"\n"
                                   "[ \"$delay\" = 0 ] || sleep \"$delay\"\n"
                                   ": > \"$d/ended/$$\"\n"
                                   "exit $status\n")
                        .arg(dir_.path())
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

    // The calls from now on wait `delayMs` and end with `exitStatus`.
    void behave(int exitStatus, int delayMs) {
        QFile f(dir_.filePath("behaviour"));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(exitStatus) + " " +
                    (delayMs > 0 ? QByteArray::number(delayMs / 1000.0, 'f', 3) : QByteArray("0")) + "\n");
    }

    // The calls go on to their wait and status only once release() is called; until then each
    // stays at work, as a mail program still looking for its handler.
    void hold() {
        QFile f(dir_.filePath("hold"));
        if (f.open(QIODevice::WriteOnly)) f.close();
    }
    void release() { QFile::remove(dir_.filePath("hold")); }

    // Lets events run until `count` calls were made; whether they were.
    bool waitForCalls(int count = 1) const {
        return until([&] { return calls() >= count && called(); });
    }

    QString argsPath() const { return dir_.filePath("args"); }
    bool called() const { return QFile::exists(argsPath()); }
    // How many calls there were, and how many of them have ended.
    int calls() const { return int(QDir(dir_.filePath("calls")).entryList(QDir::Files).size()); }
    int ended() const { return int(QDir(dir_.filePath("ended")).entryList(QDir::Files).size()); }
    // The process of the last call, 0 before any.
    qint64 lastProcess() const {
        QFile f(dir_.filePath("pid"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    // The subjects of every call, in no particular order.
    QStringList subjects() const {
        QStringList out;
        const QDir calls(dir_.filePath("calls"));
        for (const QString& name : calls.entryList(QDir::Files)) out << valueIn(read(calls.filePath(name)), "--subject");
        return out;
    }
    // The arguments of the last call.
    QStringList arguments() const { return read(argsPath()); }
    // The value after `option` ("--subject", "--body"), or a null string.
    QString value(const QString& option) const { return valueIn(arguments(), option); }
    QStringList attachments() const {
        const QStringList a = arguments();
        QStringList out;
        for (int i = 0; i + 1 < a.size(); ++i)
            if (a[i] == "--attach") out << a[i + 1];
        return out;
    }

private:
    static QStringList read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList out;
        for (const QByteArray& a : f.readAll().split('\0')) out << QString::fromUtf8(a);
        if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }
    static QString valueIn(const QStringList& a, const QString& option) {
        const int i = int(a.indexOf(option));
        return i >= 0 && i + 1 < a.size() ? a[i + 1] : QString();
    }

    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace tvtest
