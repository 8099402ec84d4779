#pragma once
// Small helpers shared by the suites.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

namespace tvtest {

// How long a state a test waits for may take before the wait gives up: minutes, so that only a
// hang fails the wait, however busy the machine (the program's speed is the benches').
inline constexpr int kHangMs = 300000;

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Where the source tree is (set by CTest), for fixtures kept in the repository.
inline QString sourceDir() { return qEnvironmentVariable("TV_SOURCE_DIR"); }

// Copies the skin staged beside the built program (TV_APP_DIR/dat, set by CTest) into
// `appPath`/dat, as the program finds it in its own folder. False when that folder cannot be made.
inline bool stageSkin(const QString& appPath) {
    if (!QDir().mkpath(appPath + "/dat")) return false;
    const QString staged = qEnvironmentVariable("TV_APP_DIR") + "/dat";
    for (const QFileInfo& f : QDir(staged).entryInfoList(QDir::Files))
        QFile::copy(f.filePath(), appPath + "/dat/" + f.fileName());
    return true;
}

// Lets events run until `condition` holds (kHangMs at most, or `ms`); whether it did.
template <class Condition>
bool until(Condition condition, int ms = kHangMs) {
    const QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || deadline.hasExpired()) loop.quit();
    });
    poll.start(20);
    loop.exec();
    return condition();
}

}  // namespace tvtest

// Readable QString values in GoogleTest failure messages.
#include <ostream>
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
