// Times the full repaint of the main window at 1600 x 1000 from ready pictures: the frame from
// the skin, the bar, the logo, the titles, a page of bank and show thumbnails, the counter, and
// the copies to the clean copy and the screen picture; then what the widget does with it (one
// drawImage) and what the first partial redraw after it costs (the screen picture stops sharing
// its pixels). The bank is drawn by the bank grid itself, from a deck of cached thumbnails with
// groups, intro and ending slides and a selection; then a bank page of 100 thumbnails alone, and
// one step of the drag image; then a full show page drawn by the show grid.
//
//   bench_workspace [application folder]   (the skin is read from its dat/ when there is one)
#include "workspace/bankgrid.h"
#include "workspace/gdi.h"
#include "workspace/showgrid.h"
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

// A deck of `count` slides as the bank opener leaves it: a thumbnail per slide (each with a title
// bar and some text, so that no two are alike), two groups, an intro and an ending group, and a
// few selected slides.
struct Deck {
    tv::DocumentState doc;
    std::vector<QImage> pictures;
    Deck(int count, QSize thumb) {
        tv::allocateModel(doc);
        tv::ensureSlideCapacity(doc.bank, count);
        doc.bank.pane.count = count;
        pictures.resize(size_t(count) + 1);
        for (int i = 1; i <= count; ++i) {
            QImage img(thumb, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.fillRect(0, 0, thumb.width(), thumb.height() / 5, QColor(30, 60 + i % 100, 140));
            p.drawText(4, thumb.height() / 2, QStringLiteral("Slide %1").arg(i));
            p.end();
            pictures[size_t(i)] = img;
        }
        tv::appendGroup(doc.bank, 3, 6);
        tv::appendGroup(doc.bank, 10, 14);
        doc.bank.introCount = 2;
        doc.bank.endingCount = count - 3;
        for (int i = 1; i <= count; i += 7) doc.bank.selected[size_t(i)] = true;
    }
};

// Draws the bank with the bank grid and a full page of the show the way the slot drawing does:
// one block transfer per thumbnail.
struct GridHost : tv::workspace::NoWindowHost {
    Workspace* ws = nullptr;
    BankGrid* bank = nullptr;
    BankSource bankSource;
    std::vector<QImage> showThumbs;

    GridHost() {
        for (int i = 0; i < 36; ++i) showThumbs.push_back(tv::gdi::newPicture(66, 50, tv::gdi::rgb(160, 40 + 5 * i, 90)));
    }
    PaneScroll paneScroll(Pane p) override {
        if (p == Pane::Show) return {0, 36};
        return {qint16(bankSource.document->bank.pane.offset), qint16(bankSource.document->bank.pane.count)};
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
    void drawBank(tv::gdi::Surface& t) override { bank->drawBank(t, bankSource); }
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
    BankGrid bank(ws);
    host.ws = &ws;
    host.bank = &bank;
    Deck deck(100, QSize(135, 100));
    host.bankSource.document = &deck.doc;
    host.bankSource.pictures = &deck.pictures;
    host.bankSource.itemName = QStringLiteral("Quarterly Review.ppt");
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

    // A bank page of 100 cached thumbnails: 72 x 54 thumbnails give 11 x 10 slots at this size.
    ws.resizeAndRedraw(size);
    Deck small(100, QSize(72, 54));
    BankSource page = host.bankSource;
    page.document = &small.doc;
    page.pictures = &small.pictures;
    page.thumbSize = QSizeF(72, 54);
    bank.drawBank(ws.picOffscreen, page);
    std::printf("bank page: %d x %d slots, %d slides\n", int(ws.bankCols), int(ws.bankRows), small.doc.bank.pane.count);
    report("bank page of 100 thumbnails (drawBank, one picture)", time(runs, [&] { bank.drawBank(ws.picOffscreen, page); }));
    report("bank page of 100 thumbnails, three pictures", time(runs, [&] {
        bank.drawBank(ws.picOffscreen, page);
        bank.drawBank(ws.picBackground, page);
        bank.drawBank(ws.picMain, page);
    }));

    // A full show page: every slot of the show grid at 1600 x 1000 holds a slide, with groups,
    // intro and ending slides and a selection, drawn onto the three pictures as a change of the
    // show does.
    {
        ws.resizeAndRedraw(size);
        ShowGrid showGrid(ws);
        Deck shows(200, QSize(66, 50));
        std::swap(shows.doc.show, shows.doc.bank);
        ShowSource src;
        src.document = &shows.doc;
        src.pictures = &shows.pictures;
        showGrid.drawShow(ws.picOffscreen, src);
        const int perPage = int(ws.showCols) * ws.showRows;
        std::printf("show page: %d x %d slots, %d slides\n", int(ws.showCols), int(ws.showRows),
                    shows.doc.show.pane.count);
        if (perPage > shows.doc.show.pane.count) std::printf("  (the page is not full)\n");
        report("full show page (drawShow, three pictures)", time(runs, [&] {
            showGrid.drawShow(ws.picOffscreen, src);
            showGrid.drawShow(ws.picBackground, src);
            showGrid.drawShow(ws.picMain, src);
        }));
    }

    // One step of the drag image: two selected slides of the default page follow the pointer.
    ws.resizeAndRedraw(size);
    ws.drag.dragSource = QStringLiteral("bank");
    ws.drag.dragging = true;
    ws.drag.dragSlot = 1;
    ws.drag.dragOffsetX = 30;
    ws.drag.dragOffsetY = 20;
    report("drag image step over the bank", time(runs, [&, x = 600.0]() mutable {
        x = x > 1200 ? 600 : x + 3;
        bank.drawSlideBank(x, 300, host.bankSource);
    }));
    return 0;
}
