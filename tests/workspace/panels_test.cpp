// Single-area redraws of the window (the bank panel's background, the library panel's frame in
// the document type's colour), the presentation list's row hit test and hover refresh, a document
// page drawn as a slide, and the window shape with a hole.
#include "workspace/background.h"
#include "workspace/caption.h"
#include "workspace/docslide.h"
#include "workspace/medialist.h"
#include "workspace/workspace.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

using namespace tv::workspace;
using tv::gdi::ColorRef;
using tv::gdi::rgb;
using wstest::at;
using wstest::kMagenta;
using wstest::RecordingHost;

namespace {

// ---- the bank panel's background ----------------------------------------------------------------

TEST(BankBackground, PaintsTheBankPanelAsTheWholeFrameDoes) {
    const Skin skin = designSkin();
    for (const QSize s : {QSize(600, 400), QSize(681, 481), QSize(900, 700), QSize(1269, 890), QSize(1600, 1000)}) {
        const FrameGrowth g = frameGrowth(s.width(), s.height(), skin.metrics());
        QImage whole = tv::gdi::newPicture(s.width(), s.height(), kMagenta);
        QImage bank = tv::gdi::newPicture(int(g.W), std::max(s.height(), int(g.H)), kMagenta);
        drawWindowFrame(whole, skin, g);
        drawBankFrame(bank, skin, g);
        const QRect panel = panelPixels(panelRects(g)[kBankPanel]) & whole.rect();
        EXPECT_EQ(bank.copy(panel), whole.copy(panel)) << s.width() << "x" << s.height();
    }
}

TEST(BankBackground, CopiesTheBankPanelAndItsCaptionLineIntoAllThreePicturesAndNothingElse) {
    RecordingHost host;
    Workspace ws(&host);
    ws.resizeAndRedraw({900, 700});
    const QImage composed = ws.picOffscreen.image.copy();
    for (tv::gdi::Surface* s : {&ws.picMain, &ws.picOffscreen, &ws.picBackground}) s->image.fill(Qt::black);
    ws.panelRects[kBankPanel] = {};
    ws.shiftDown = ws.ctrlDown = true;
    host.held[ModifierKey::Shift] = true;

    ws.redrawBankBackground(ws.picClear, 900, 700);
    EXPECT_EQ(ws.panelRects[kBankPanel], ws.layout().panels[kBankPanel]) << "laid out again";
    const QRect panel = panelPixels(ws.panelRects[kBankPanel]);
    const tv::gdi::Rect c = bankCaptionRect(ws);
    const QRect caption(c.left, c.top, c.right - c.left, c.bottom - c.top);
    ASSERT_FALSE(caption.isEmpty());
    for (const tv::gdi::Surface* s : {&ws.picMain, &ws.picOffscreen, &ws.picBackground}) {
        // The frame below the title row is the composition's; the title is not redrawn here. The
        // caption's line is the frame's, clean for the caption drawn with the grid.
        const QRect below = panel.adjusted(0, 10, 0, 0);
        EXPECT_EQ(s->image.copy(below), composed.copy(below));
        EXPECT_EQ(s->image.copy(caption), composed.copy(caption));
        EXPECT_EQ(at(s->image, panel.left() - 1, panel.top() + 50), rgb(0, 0, 0));
        EXPECT_EQ(at(s->image, panel.left(), panel.bottom() + 1), rgb(0, 0, 0));
        EXPECT_EQ(at(s->image, c.right, c.top), rgb(0, 0, 0)) << "past the caption's room";
    }
    ASSERT_FALSE(host.changed.empty());
    EXPECT_EQ(host.changed.back(), panel | caption);
    EXPECT_TRUE(ws.shiftDown) << "held";
    EXPECT_FALSE(ws.ctrlDown) << "released";
}

TEST(BankBackground, SmallSizesKeepTheMinimumPanel) {
    Workspace ws;
    ws.resizeAndRedraw({600, 400});
    ws.redrawBankBackground(ws.picClear, 600, 400);
    EXPECT_EQ(ws.panelRects[kBankPanel], (PanelRect{211, 26, 414, 311}));
}

// ---- the library panel's frame ------------------------------------------------------------------

TEST(DocumentTypeFrame, ColourOfTheDocumentType) {
    const struct {
        const char* type;
        ColorRef colour;
    } cases[] = {{"ppt", rgb(66, 6, 6)},   {"doc", rgb(11, 20, 97)}, {"htm", rgb(7, 62, 130)},
                 {"xls", rgb(2, 63, 39)},  {"", rgb(0, 12, 66)},     {"PPT", rgb(0, 12, 66)},
                 {"kvp", rgb(0, 12, 66)}};
    for (const auto& c : cases) {
        Workspace ws;
        ws.picOffscreen.backColour = kMagenta;
        ws.picOffscreen.resizeCleared(300, 400);
        ws.panelRects[kLibraryPanel] = {20, 65, 166, 272};
        ws.redrawMediaPPTBackground(QString::fromLatin1(c.type));
        // Outlined in black from (13, 60) to (191, 342), filled inside.
        const QImage& img = ws.picOffscreen.image;
        EXPECT_EQ(at(img, 100, 200), c.colour) << c.type;
        EXPECT_EQ(at(img, 14, 61), c.colour) << c.type;
        EXPECT_EQ(at(img, 13, 200), rgb(0, 0, 0)) << c.type;
        EXPECT_EQ(at(img, 190, 200), rgb(0, 0, 0)) << c.type;
        EXPECT_EQ(at(img, 100, 60), rgb(0, 0, 0)) << c.type;
        EXPECT_EQ(at(img, 100, 341), rgb(0, 0, 0)) << c.type;
        EXPECT_EQ(at(img, 12, 200), kMagenta) << c.type;
        EXPECT_EQ(at(img, 191, 200), kMagenta) << c.type;
        EXPECT_EQ(at(img, 100, 342), kMagenta) << c.type;
    }
}

// ---- the presentation list ----------------------------------------------------------------------

TEST(MediaList, RowUnderThePoint) {
    // The list at (20, 65), 166 x 72: Int(72 / 18) + 1 = 5 rows from y 65, 83, 101, 119, 137.
    const PanelRect list{20, 65, 166, 72};
    const struct {
        double x, y;
        int offset, entries, row;
        const char* what;
    } cases[] = {
        {50, 70, 0, 10, 1, "first row"},
        {50, 83, 0, 10, 2, "on the line between rows 1 and 2: the lower row"},
        {50, 82.5, 0, 10, 1, "just above the line"},
        {186, 70, 0, 10, 1, "on the right edge"},
        {20, 70, 0, 10, 1, "on the left edge"},
        {186.5, 70, 0, 10, 0, "right of the list"},
        {50, 155, 0, 10, 5, "the last row's bottom edge"},
        {50, 155.5, 0, 10, 0, "below the last row"},
        {50, 64, 0, 10, 0, "above the list"},
        {50, 70, 1, 3, 1, "3 entries scrolled by 1: row 1"},
        {50, 90, 1, 3, 2, "3 entries scrolled by 1: row 2"},
        {50, 110, 1, 3, 0, "3 entries scrolled by 1: row 3 holds none"},
        {50, 70, 0, 0, 0, "an empty list"},
    };
    for (const auto& c : cases) EXPECT_EQ(mediaListRowAt(list, c.offset, c.entries, c.x, c.y), c.row) << c.what;
    // Row tops are rounded to even: a list at top 64.5 starts its rows at 64, 82, ...
    EXPECT_EQ(mediaListRowAt({20, 64.5f, 166, 72}, 0, 10, 50, 64), 1);
    EXPECT_EQ(mediaListRowAt({20, 64.5f, 166, 72}, 0, 10, 50, 82), 2);
}

TEST(MediaList, HoverPutsTheCleanLibraryPanelBackOnTheScreen) {
    RecordingHost host;
    Workspace ws(&host);
    ws.resizeAndRedraw({800, 600});
    const QRect library = panelPixels(ws.panelRects[kLibraryPanel]);
    tv::gdi::fillRect(ws.picMain.image, {0, 0, 800, 600}, kMagenta);

    ws.enableControls(false);
    EXPECT_FALSE(highlightMenuPPT(ws));
    EXPECT_EQ(at(ws.picMain.image, library.center().x(), library.center().y()), kMagenta);

    ws.enableControls(true);
    EXPECT_TRUE(highlightMenuPPT(ws));
    EXPECT_EQ(ws.picMain.image.copy(library), ws.picBackground.image.copy(library));
    EXPECT_EQ(at(ws.picMain.image, library.left() - 1, library.top()), kMagenta);
    EXPECT_EQ(at(ws.picMain.image, library.right() + 1, library.top()), kMagenta);
    EXPECT_EQ(host.changed.back(), library);
}

// ---- a document page as a slide -----------------------------------------------------------------

// A document whose page is one flat grey rectangle of the page's size at the zoom.
struct FlatPages : DocumentPages {
    QSizeF size;
    int z = 100;
    int renderedPage = 0;
    explicit FlatPages(QSizeF s) : size(s) {}
    QSizeF pageSize() const override { return size; }
    void setZoom(int percent) override { z = percent; }
    int zoom() const override { return z; }
    void renderPage(QImage& picture, int page) override {
        renderedPage = page;
        picture.fill(Qt::white);
        tv::gdi::fillRect(picture, {0, 0, int(size.width() * z / 100), int(size.height() * z / 100)}, rgb(128, 128, 128));
    }
};

TEST(DocumentSlide, ZoomAndCentring) {
    EXPECT_EQ(fittingZoom({300, 200}, {100, 200}), 100);
    EXPECT_EQ(fittingZoom({135, 100}, {816, 1056}), 9);
    EXPECT_EQ(letterbox({300, 200}, {100, 200}, 100).shift, 100);
    EXPECT_TRUE(letterbox({300, 200}, {100, 200}, 100).upright);
    EXPECT_FALSE(letterbox({200, 300}, {200, 100}, 100).upright);
    EXPECT_EQ(letterbox({200, 300}, {200, 100}, 100).shift, 100);
    // A square page counts as upright.
    EXPECT_TRUE(letterbox({100, 100}, {50, 50}, 200).upright);
    EXPECT_EQ(letterbox({100, 100}, {50, 50}, 200).shift, 0);
}

TEST(DocumentSlide, PageBetweenBlackBands) {
    // Upright: a 100 x 200 page in a 300 x 200 picture, zoom 100, moved right by 100; black
    // columns 0..99 and 200..299, the page 100..199. Landscape: a 400 x 200 page in a 200 x 300
    // picture, zoom 50 (a 200 x 100 page), moved down by 100; the same bands as rows.
    const struct {
        const char* what;
        QSizeF page;
        QSize picture;
        int zoom;
        bool upright;
    } cases[] = {{"upright", {100, 200}, {300, 200}, 100, true}, {"landscape", {400, 200}, {200, 300}, 50, false}};
    const ColorRef grey = rgb(128, 128, 128);
    for (const auto& c : cases) {
        FlatPages doc(c.page);
        QImage picture = tv::gdi::newPicture(c.picture.width(), c.picture.height(), kMagenta);
        drawDocSlide(picture, 3, doc);
        EXPECT_EQ(doc.renderedPage, 3) << c.what;
        EXPECT_EQ(doc.z, c.zoom) << c.what;
        // Across the bands, at three places along them.
        for (const auto& [across, colour] :
             std::vector<std::pair<int, ColorRef>>{{0, 0}, {99, 0}, {100, grey}, {199, grey}, {200, 0}, {299, 0}})
            for (const int along : {0, 100, 199}) {
                const int x = c.upright ? across : along, y = c.upright ? along : across;
                EXPECT_EQ(at(picture, x, y), colour) << c.what << " " << x << "," << y;
            }
    }
}

TEST(DocumentSlide, PagesOfATextDocument) {
    // Two pages of text; each drawn page is centred between black bands and shows its own text.
    QTextDocument text;
    text.setPageSize({200, 300});
    QTextCursor cursor(&text);
    for (int i = 0; i < 40; ++i) cursor.insertText(QStringLiteral("Line %1 of the report\n").arg(i));
    TextDocumentPages pages(text);
    ASSERT_GE(text.pageCount(), 2);

    QImage first = tv::gdi::newPicture(240, 180, kMagenta), second = first.copy();
    drawDocSlide(first, 1, pages);
    drawDocSlide(second, 2, pages);
    EXPECT_EQ(pages.zoom(), 60);  // min(120, 60)
    // 0.6 x 200 = 120 wide: bands of 60 on each side.
    for (const QImage* img : {&first, &second}) {
        EXPECT_EQ(at(*img, 59, 90), 0u);
        EXPECT_EQ(at(*img, 180, 90), 0u);
        EXPECT_NE(at(*img, 61, 2), 0u);
    }
    EXPECT_NE(first.copy(60, 0, 120, 180), second.copy(60, 0, 120, 180));
    int dark = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 60; x < 180; ++x) dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50) << "the page's text is drawn";
}

// ---- the window with a hole ---------------------------------------------------------------------

TEST(PunchHole, EllipseInTheMiddleHalf) {
    // 400 x 300: the hole spans x 100..300 and y 75..225.
    const QRegion r = punchHoleRegion({400, 300});
    const struct {
        int x, y;
        bool inside;
    } points[] = {{0, 0, true},      {399, 299, true}, {200, 150, false}, {103, 150, false}, {97, 150, true},
                  {296, 150, false}, {303, 150, true}, {200, 78, false},  {200, 72, true},   {200, 222, false},
                  {200, 228, true},  {110, 85, true}};
    for (const auto& p : points) EXPECT_EQ(r.contains(QPoint(p.x, p.y)), p.inside) << p.x << "," << p.y;
}

}  // namespace
