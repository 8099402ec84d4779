/*
 * Starts Xvfb as a child process, learns the display it chose from its standard output, and ends
 * it on destruction. The free functions each open their own Xlib connection to a display, read
 * root-window pixels or the keyboard focus, and close it before returning; focusWithin calls
 * focusedWindow, which opens a second connection while the first stays open.
 */
#include "support/xserver.h"
#include "support/child_process.h"

#include <QElapsedTimer>
#include <QStandardPaths>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tvtest {

XServer::XServer(int width, int height) : process_(std::make_unique<QProcess>()) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        error_ = "Xvfb is not installed";
        return;
    }
    // Standard error is kept apart so only the display number reaches standard output, and Xvfb's
    // complaints can still be read for the error text.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    endWithTheTest(*process_);
    // With -displayfd 1, Xvfb picks a free display and writes its number and a newline to
    // descriptor 1, its standard output.
    process_->start(xvfb, {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(width).arg(height),
                           "-nolisten", "tcp", "-noreset"});
    if (!process_->waitForStarted(5000)) {
        error_ = "Xvfb did not start";
        return;
    }
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Reads until a newline arrives, ten seconds pass or Xvfb exits. For example, "42\n" trims to
    // "42" and gives display ":42". With nothing read, display_ stays empty and started() is
    // false.
    while (!out.contains('\n') && t.elapsed() < 10000 && process_->state() == QProcess::Running) {
        process_->waitForReadyRead(200);
        out += process_->readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    if (number.isEmpty()) {
        error_ = "Xvfb reported no display: " + QString::fromLocal8Bit(process_->readAllStandardError());
        return;
    }
    display_ = ":" + QString::fromLatin1(number);
}

XServer::~XServer() {
    if (process_->state() != QProcess::NotRunning) {
        // Asks Xvfb to end, and kills it if it has not ended within three seconds.
        process_->terminate();
        if (!process_->waitForFinished(3000)) process_->kill();
        process_->waitForFinished(1000);
    }
}

QImage screenArea(const QString& display, const QRect& area) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return {};
    XImage* img = XGetImage(d, DefaultRootWindow(d), area.x(), area.y(), unsigned(area.width()), unsigned(area.height()),
                            AllPlanes, ZPixmap);
    QImage picture;
    if (img) {
        picture = QImage(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < area.width(); ++x) {
                const unsigned long p = XGetPixel(img, x, y);
                // The pixel is read as red in bits 16–23, green in bits 8–15 and blue in bits 0–7,
                // matching the 24-bit screen the server was started with. For example, 0x336699
                // gives (0x33, 0x66, 0x99).
                line[x] = qRgb(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
            }
        }
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return picture;
}

QColor screenPixel(const QString& display, int x, int y) {
    const QImage pixel = screenArea(display, QRect(x, y, 1, 1));
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

std::uint64_t focusedWindow(const QString& display) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    const bool none = focus == None || focus == PointerRoot || focus == DefaultRootWindow(d);
    XCloseDisplay(d);
    return none ? 0 : focus;
}

bool focusWithin(const QString& display, std::uint64_t window) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return false;
    bool within = false;
    // Up from the focused window to the top-level one.
    for (Window f = focusedWindow(display); f != None && !within;) {
        if (f == window) {
            within = true;
            break;
        }
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        // Stops when the query fails or the parent is the root, meaning f is already an unmatched
        // top-level window.
        if (!XQueryTree(d, f, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root) break;
        f = parent;
    }
    XCloseDisplay(d);
    return within;
}

}  // namespace tvtest
