#include "presenting/x11desktop.h"

#include "presenting/showlog.h"

#include <QFileInfo>
#include <QProcess>

namespace tv::presenting {

X11Desktop::X11Desktop(const QString& display) : x_(display) {
    // A window manager keeps its own windows below one that keeps it out, but one that restacks
    // its windows carelessly could lift the office's window over the curtain for a moment.
    raiser_.setInterval(25);
    QObject::connect(&raiser_, &QTimer::timeout, [this] {
        if (curtain_) x_.raise(curtain_);
    });
}

void X11Desktop::drawCurtain(const QRect& area) {
    if (curtain_ && area == curtainArea_) {
        x_.raise(curtain_);
        return;
    }
    liftCurtain();
    curtain_ = x_.createCover(area);
    curtainArea_ = curtain_ ? area : QRect();
    if (curtain_)
        raiser_.start();
    else
        qCInfo(showLog, "show: no curtain could be drawn over the show's monitor");
}

void X11Desktop::liftCurtain() {
    raiser_.stop();
    if (curtain_) x_.destroyCover(curtain_);
    curtain_ = 0;
    curtainArea_ = QRect();
}

std::vector<SourceDesktop::Window> X11Desktop::windows() {
    std::vector<Window> out;
    for (const TopWindow& w : x_.topLevelWindows()) out.push_back({w.id, w.title});
    return out;
}

void X11Desktop::placeOnTop(std::uint64_t id, const QRect& area) {
    x_.placeOnTop(id, area);
    x_.keepAbove(id, true);
}

void X11Desktop::open(const QString& address, const QString& folder) {
    // The desktop's own handler; nothing is reported when it cannot open the link. A web
    // address names no folder on disk to start in ("http://host/" is none), and a handler
    // started in a folder that is not there does not start at all.
    QProcess::startDetached(QStringLiteral("xdg-open"), {address}, QFileInfo(folder).isDir() ? folder : QString());
}

std::uint64_t X11Desktop::find(const QString& title, qint64 processId) {
    for (const TopWindow& w : x_.mappedTopWindows())
        if (w.title == title && (processId == 0 || x_.processOf(w.id) == processId)) return w.id;
    return 0;
}

}  // namespace tv::presenting
