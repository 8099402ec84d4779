#include "platform/processes.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace tv {

std::optional<ProcessFacts> processFacts(qint64 pid) {
    if (pid <= 0) return std::nullopt;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray stat = f.readAll();
    // "pid (name) state ppid pgrp session ...": the name may hold blanks and brackets, so the
    // fields are counted from its closing parenthesis.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size()) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    ProcessFacts facts;
    facts.state = fields[0].isEmpty() ? '?' : fields[0].at(0);
    if (fields.size() > 3) facts.session = fields[3].toLongLong();
    return facts;
}

}  // namespace tv
