// The resident memory of a private office process, found by the folder it was started for.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <optional>

namespace tvtest {

// The resident memory (kB) of the office process whose profile lies under `appFolder`/temp
// (the application folder its engine was made for); nothing when no such process runs.
inline std::optional<qint64> officeResidentKb(const QString& appFolder) {
    const QByteArray profiles = QDir(appFolder).absoluteFilePath(QStringLiteral("temp/office/profile-")).toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toInt(&number);
        if (!number) continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly)) continue;
        const QByteArray args = cmdline.readAll();
        if (!args.contains("soffice.bin") || !args.contains(profiles)) continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(entry));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toLongLong();
    }
    return std::nullopt;
}

}  // namespace tvtest
