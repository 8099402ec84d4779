/*
 * Test helpers that write marked PNG pictures, read slide titles through the engine, and inspect
 * the office processes this test process has started by reading /proc. The process helpers all
 * rest on readStat, which takes the stat line apart after its last ')' so a command name with
 * spaces or brackets stays whole. officeChildren filters /proc entries through it, processGone
 * reads one pid with it, and waitUntilGone polls processGone until a deadline.
 */
#include "office/contract_support.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QThread>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace tvtest {

bool writePicture(const QString& path, QSize size, const QColor& colour, int dpi) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    {
        QPainter p(&img);
        // The diagonal's pen is a tenth of the picture's width but never under 2 pixels, so even a
        // tiny picture shows its line.
        p.setPen(QPen(Qt::white, std::max(2, size.width() / 10)));
        p.drawLine(0, 0, size.width(), size.height());
    }
    // Dots per metre from dots per inch: 96 / 0.0254 is about 3779.5, rounded to 3780 and set on
    // both axes so the PNG records its resolution.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img.save(path, "PNG");
}

QString titleOf(tv::office::OfficeEngine& e, tv::office::PresentationId p, int slide) {
    auto s = e.shape(p, slide, 1);
    // On failure the title becomes the error message in angle brackets, so a failed comparison of
    // titles shows why a slide had none.
    return s ? s->text : QStringLiteral("<%1>").arg(s.message());
}

QStringList titlesOf(tv::office::OfficeEngine& e, tv::office::PresentationId p) {
    QStringList out;
    const int n = e.slideCount(p).valueOr(0);
    for (int i = 1; i <= n; ++i) out << titleOf(e, p, i);
    return out;
}

namespace {
// "pid (comm) state ppid ...": comm may hold spaces, so read from the last ')'.
bool readStat(int pid, QString& comm, char& state, int& ppid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = f.readAll();
    // The last ')' ends the command name even if the name itself holds a ')'; a line without a
    // proper pair of brackets is refused.
    const int open = s.indexOf('('), close = s.lastIndexOf(')');
    if (open < 0 || close < open) return false;
    comm = QString::fromLocal8Bit(s.mid(open + 1, close - open - 1));
    // The fields after the name start two bytes past ')', which skips the space; the first is the
    // one-letter state, the second the parent pid.
    const QList<QByteArray> rest = s.mid(close + 2).split(' ');
    if (rest.size() < 2) return false;
    // An empty state field reads as '?', which counts neither as a zombie nor as gone.
    state = rest[0].isEmpty() ? '?' : rest[0][0];
    ppid = rest[1].toInt();
    return true;
}
}  // namespace

QList<int> officeChildren() {
    QList<int> out;
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int pid = e.toInt(&ok);
        QString comm;
        char state = 0;
        int ppid = 0;
        // Only numeric /proc entries whose parent is this process, whose name starts with soffice
        // and which are not zombies are kept.
        if (ok && readStat(pid, comm, state, ppid) && ppid == getpid() && comm.startsWith(QLatin1String("soffice")) &&
            state != 'Z')
            out << pid;
    }
    return out;
}

QByteArray mappedFiles(int pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

bool processGone(int pid) {
    QString comm;
    char state = 0;
    int ppid = 0;
    // A stat file that cannot be read means the process no longer exists; a zombie ('Z') or a dead
    // one ('X') counts as gone too.
    return !readStat(pid, comm, state, ppid) || state == 'Z' || state == 'X';
}

bool waitUntilGone(int pid, int ms) {
    // Polls every 20 ms and checks once more at the deadline itself, so ms = 0 still checks once;
    // a process already gone returns without sleeping.
    for (int waited = 0; waited <= ms; waited += 20) {
        if (processGone(pid)) return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace tvtest
