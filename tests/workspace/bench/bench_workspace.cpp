// Times the full repaint of the main window at 1600 x 1000 from ready pictures: the frame from
// the skin, the bar, the logo, the titles, a page of bank and show thumbnails, and the copies to
// the clean copy and the screen picture; then what the widget does with it (one drawImage) and
// what the first partial redraw after it costs (the screen picture stops sharing its pixels).
//
//   bench_workspace [application folder]   (the skin is read from its dat/ when there is one)
#include "workspace/gdi.h"
#include "workspace/skin.h"
#include "workspace/workspace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace tv::workspace;

namespace {

// Draws a full page of each grid the way the slot drawing does: one block transfer per thumbnail.
struct GridHost : WorkspaceHost {
    Workspace* ws = nullptr;
    std::vector<QImage> bankThumbs, showThumbs;

    GridHost() {
        for (int i = 0; i < 12; ++i) bankThumbs.push_back(tv::gdi::newPicture(135, 100, tv::gdi::rgb(40 + 15 * i, 90, 160)));
        for (int i = 0; i < 36; ++i) showThumbs.push_back(tv::gdi::newPicture(66, 50, tv::gdi::rgb(160, 40 + 5 * i, 90)));
    }
    void drawGrid(tv::gdi::Surface& target, const PanelRect& panel, const std::vector<QImage>& thumbs) {
        const int tw = thumbs[0].width(), th = thumbs[0].height();
        const int cols = std::max(1, int(panel.width) / (tw + 18)), rows = std::max(1, int(panel.height - 10) / (th + 14));
        int k = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c, ++k) {
                const QImage& t = thumbs[size_t(k) % thumbs.size()];
                tv::gdi::bitBlt(target.image, int(panel.left) + 12 + c * (tw + 18), int(panel.top) + 20 + r * (th + 14), tw, th, t, 0, 0);
            }
    }
    void drawBank(tv::gdi::Surface& t) override { drawGrid(t, ws->panelRects[kBankPanel], bankThumbs); }
    void drawShow(tv::gdi::Surface& t) override { drawGrid(t, ws->panelRects[kShowPanel], showThumbs); }
};

struct Stats {
    double min, median, mean;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], std::accumulate(v.begin(), v.end(), 0.0) / double(v.size())};
}

template <typename F>
Stats time(int runs, F&& f) {
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return stats(ms);
}

void report(const char* what, const Stats& s) {
    std::printf("%-52s min %6.3f ms   median %6.3f ms   mean %6.3f ms\n", what, s.min, s.median, s.mean);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString appPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    GridHost host;
    Workspace ws(&host);
    host.ws = &ws;
    ws.skin = designSkin();
    const bool fromFiles = QDir(appPath + "/dat").exists() && ws.loadSkin(appPath) == 0;
    std::printf("skin: %s\n", fromFiles ? qPrintable(appPath + "/dat") : "the built-in design pictures");

    const QSize size(1600, 1000);
    ws.resizeAndRedraw(size);  // warm up: pictures allocated, fonts loaded
    const int runs = 300;

    report("full repaint (redrawScreen)", time(runs, [&] { ws.resizeAndRedraw(size); }));

    QImage window(size, QImage::Format_RGB32);
    report("widget paint of picMain (one drawImage)", time(runs, [&] {
        QPainter p(&window);
        p.drawImage(0, 0, ws.screen());
    }));

    report("full repaint + widget paint", time(runs, [&] {
        ws.resizeAndRedraw(size);
        QPainter p(&window);
        p.drawImage(0, 0, ws.screen());
    }));

    report("full repaint + first partial draw on picMain", time(runs, [&] {
        ws.resizeAndRedraw(size);
        tv::gdi::fillRect(ws.picMain.image, {0, 0, 1, 1}, 0);
    }));

    report("resize between two sizes (repaint each)", time(runs, [&, flip = false]() mutable {
        flip = !flip;
        ws.resizeAndRedraw(flip ? QSize(1600, 1000) : QSize(1598, 998));
    }));
    return 0;
}
