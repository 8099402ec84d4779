// The page counters (text, box, placement, and their drawing with every composition) and the
// bank's caption.
#include "workspace/bankgrid.h"
#include "workspace/caption.h"
#include "workspace/counters.h"
#include "workspace/paging.h"
#include "workspace/workspace.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <vector>

using namespace tv::workspace;
using tv::gdi::ColorRef;
using tv::gdi::rgb;
using wstest::at;

namespace {

// How many pixels of the area are near white (the counter's text).
int whitish(const QImage& img, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
        }
    return n;
}

// How many pixels of the area differ from a colour.
int differing(const QImage& img, const QRect& area, ColorRef colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += at(img, x, y) != colour;
    return n;
}

// ---- counter text -----------------------------------------------------------------------------

TEST(PageCounter, Texts) {
    const struct {
        int offset, count, perPage;
        const char* text;
    } cases[] = {
        {0, 30, 12, "1-12 of 30"},
        {12, 30, 12, "13-24 of 30"},
        {24, 30, 12, "25-30 of 30"},  // the last slide is cut to the count
        {0, 5, 12, "1-5 of 5"},
        {0, 68, 35, "1-35 of 68"},
        {0, 0, 12, ""},
        {0, -1, 12, ""},
        {3, 7, 0, "4-3 of 7"},  // a grid without slots shows none of the slides
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageCounterText(c.offset, c.count, c.perPage), QString::fromLatin1(c.text))
            << c.offset << " " << c.count << " " << c.perPage;
    EXPECT_FALSE(pageCounterText(32000, 32700, 1000)) << "the last slide does not fit 16 bits";
}

// ---- counter drawing --------------------------------------------------------------------------

constexpr ColorRef kBack = rgb(200, 200, 200);
constexpr ColorRef kPiece = rgb(20, 40, 80);

struct CounterFixture {
    QImage img = tv::gdi::newPicture(200, 120, kBack);
    tv::gdi::TextStyle text;
    QImage piece0 = tv::gdi::newPicture(30, 20, rgb(255, 0, 0));
    CounterFixture() { tv::gdi::fillRect(piece0, {29, 19, 30, 20}, kPiece); }
};

TEST(PageCounter, BoxAndText) {
    // The box and the text start at the rectangle's top.
    CounterFixture f;
    drawPageCounter(f.img, f.text, {40, 20, 60, 45}, f.piece0, QStringLiteral("13-24\r of \r30"));
    EXPECT_EQ(at(f.img, 40, 20), kPiece);
    EXPECT_EQ(at(f.img, 99, 64), kPiece);
    EXPECT_EQ(at(f.img, 40, 19), kBack);
    EXPECT_EQ(at(f.img, 100, 30), kBack);
    EXPECT_EQ(at(f.img, 99, 65), kBack);
    // Three lines of white text in the box, and nothing of them outside it.
    const int lineHeight = 13;
    for (int line = 0; line < 3; ++line)
        EXPECT_GT(whitish(f.img, QRect(40, 20 + line * lineHeight, 60, lineHeight)), 3) << "line " << line;
    EXPECT_EQ(differing(f.img, QRect(0, 0, 200, 20), kBack), 0);
    EXPECT_EQ(f.text.colour, 0x00ffffffu);
    EXPECT_EQ(f.text.pointSize, 8);
    EXPECT_FALSE(f.text.bold);
}

TEST(PageCounter, EmptyPaneAndEmptyRectangle) {
    CounterFixture f;
    drawPageCounter(f.img, f.text, {40, 20, 60, 45}, f.piece0, QString());
    EXPECT_EQ(differing(f.img, QRect(40, 20, 60, 45), kPiece), 0) << "the box only";

    CounterFixture none;
    for (const PanelRect& r : {PanelRect{40, 20, 0, 45}, PanelRect{40, 20, 60, 0}, PanelRect{}})
        drawPageCounter(none.img, none.text, r, none.piece0, QStringLiteral("1-5\r of \r5"));
    EXPECT_EQ(none.img, tv::gdi::newPicture(200, 120, kBack));
}

// ---- counters with the composition ------------------------------------------------------------

// The window over a bank of light grey slides: the host draws the bank grid and answers the
// scroll positions from the document, as the main window does.
struct WindowFixture : wstest::BankSlides {
    struct GridHost : wstest::RecordingHost {
        WindowFixture* f = nullptr;
        void drawBank(tv::gdi::Surface& t) override { f->grid.drawBank(t, f->source); }
        PaneScroll paneScroll(Pane p) override {
            const tv::PaneModel& m = p == Pane::Bank ? f->doc.bank : f->doc.show;
            return {qint16(m.pane.offset), qint16(m.pane.count)};
        }
        void setPaneOffset(Pane p, qint16 offset) override {
            (p == Pane::Bank ? f->doc.bank : f->doc.show).pane.offset = offset;
        }
    };
    GridHost host;
    Workspace ws{&host};
    BankGrid grid{ws};
    explicit WindowFixture(int count) : BankSlides(count, [](int) { return rgb(240, 240, 240); }) { host.f = this; }
};

TEST(PageCounter, EveryCompositionShowsTheBankCounterClearOfTheSlots) {
    // At heights whose first row of slots lies as high as it can (the panel's grid height just a
    // multiple of 114: vertical gaps of 10.5, 11.2, 11.7 and 12), the counter's tab keeps clear of
    // it and of the title; its text says which slides the page shows.
    for (const QSize size : {QSize(681, 481), QSize(800, 536), QSize(1024, 691), QSize(1280, 846), QSize(1600, 1000)}) {
        WindowFixture f(30), empty(0);
        f.ws.resizeAndRedraw(size);
        empty.ws.resizeAndRedraw(size);
        const PanelRect r = f.ws.buttonRects[kBankCounterHotSpot];
        const QRect tab(int(r.left), int(r.top), int(r.width), int(r.height));
        ASSERT_GT(tab.width(), 0);
        const ColorRef box = counterBackColour(f.ws.skin.interface[0]);
        EXPECT_EQ(at(f.ws.screen(), tab.left(), tab.top()), box) << size.width();
        EXPECT_GT(whitish(f.ws.screen(), tab), 20) << size.width();
        // Clear of every ring: the first row's rings start 4 above the slots.
        const SlotRect& first = f.ws.bankSlotRects[1];
        EXPECT_LT(tab.bottom(), first.y - 4) << size.width();
        // And clear of the bank title on its right: past the forward pager the row reads as
        // without the counter.
        const PanelRect fwd = f.ws.buttonRects[tv::workspace::kBankForwardHotSpot];
        ASSERT_GT(fwd.width, 0);
        EXPECT_GT(fwd.left, r.left + r.width);
        const int right = int(fwd.left + fwd.width);
        const QRect titleRow(right, 0, size.width() - right, 26);
        EXPECT_EQ(f.ws.screen().copy(titleRow), empty.ws.screen().copy(titleRow)) << size.width();
    }
}

TEST(PageCounter, TheCounterFollowsTheScrollPosition) {
    WindowFixture a(30), b(30);
    b.doc.bank.pane.offset = 4;
    a.ws.resizeAndRedraw({681, 481});
    b.ws.resizeAndRedraw({681, 481});
    const PanelRect r = a.ws.buttonRects[kBankCounterHotSpot];
    const QRect tab(int(r.left), int(r.top), int(r.width), int(r.height));
    EXPECT_NE(a.ws.screen().copy(tab), b.ws.screen().copy(tab)) << "1-4 and 5-8";
}

TEST(PageCounter, AnEmptyBankShowsNoCounter) {
    WindowFixture empty(0), none(0);
    none.ws.setHost(nullptr);
    empty.ws.resizeAndRedraw({800, 600});
    none.ws.resizeAndRedraw({800, 600});
    EXPECT_EQ(empty.ws.screen(), none.ws.screen());
}

// ---- caption ----------------------------------------------------------------------------------

TEST(Caption, Texts) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"bin.ppt", "Waste Bin"}, {"BIN.PPT", "BIN"},         {"Budget.ppt", "Budget"},
        {"Q1.kvp", "Q1"},         {"ab.ppt", "ab"},           {"a.pp", "a.pp"},
        {".ppt", ".ppt"},         {"v1.2.ppt", "v1.2"},       {"report.html", "report.html"},
        {"notes", "notes"},       {"REPORT.ppw", "REPORT"},   {"", ""},
        {"at.gv.land.bp10.ppx", "at.gv.land.bp10"},
    };
    for (const auto& c : cases) EXPECT_EQ(captionText(QString::fromLatin1(c.name)), QString::fromLatin1(c.shown)) << c.name;
}

TEST(Caption, RectangleStartsAtTenWhateverTheTop) {
    EXPECT_EQ(captionRect(211, 26, 414, 20), (tv::gdi::Rect{201, 10, 625, 46}));
    EXPECT_EQ(captionRect(211, 300, 414, 20), (tv::gdi::Rect{201, 10, 625, 320}));
    // Halves go to the even neighbour: 201.5 -> 202, 625.5 -> 626, 46.5 -> 46.
    EXPECT_EQ(captionRect(211.5f, 26.5f, 414, 20), (tv::gdi::Rect{202, 10, 626, 46}));
}

struct CaptionFixture {
    Workspace ws;
    tv::gdi::Surface target;
    CaptionFixture() {
        target.backColour = kBack;
        target.resizeCleared(300, 60);
    }
    QImage draw(const QString& name, float left = 30, float width = 260) {
        target.clear();
        drawCaption(ws, target, name, left, 26, width, 20);
        return target.image;
    }
    // The same text drawn straight, in the caption's font.
    QImage direct(const QString& text, unsigned format = tv::gdi::dt::NoPrefix, int right = 290) {
        tv::gdi::Surface s;
        s.backColour = kBack;
        s.resizeCleared(300, 60);
        tv::gdi::TextStyle style;
        setCaptionFont(style);
        tv::gdi::Rect r{20, 10, right, 46};
        tv::gdi::drawText(s.image, text, r, format, style);
        return s.image;
    }
};

TEST(Caption, DrawsTheNameInBlackArialOnAnyOfThePictures) {
    CaptionFixture f;
    f.ws.picOffscreen.text.bold = true;
    f.ws.picBackground.text.colour = rgb(255, 255, 255);
    const QImage bin = f.draw(QStringLiteral("bin.ppt"));
    EXPECT_EQ(bin, f.direct(QStringLiteral("Waste Bin")));
    EXPECT_GT(differing(bin, QRect(20, 10, 270, 16), kBack), 20);
    EXPECT_EQ(differing(bin, QRect(0, 0, 300, 10), kBack), 0) << "nothing above the caption's top";
    EXPECT_EQ(f.draw(QStringLiteral("Budget.ppt")), f.direct(QStringLiteral("Budget")));
    // The caption's font goes to all three pictures.
    for (const tv::gdi::Surface* s : {&f.ws.picMain, &f.ws.picOffscreen, &f.ws.picBackground}) {
        EXPECT_EQ(s->text.fontName, QStringLiteral("Arial"));
        EXPECT_EQ(s->text.pointSize, 10);
        EXPECT_FALSE(s->text.bold);
        EXPECT_EQ(s->text.colour, 0u);
    }
}

TEST(Caption, AnAmpersandInTheNameIsShown) {
    CaptionFixture f;
    // "Q&A" shown whole: as the prefix rules show a doubled ampersand, not as "QA" underlined.
    EXPECT_EQ(f.draw(QStringLiteral("Q&A.ppt")), f.direct(QStringLiteral("Q&&A"), 0));
}

TEST(Caption, ALongNameIsCutToItsRoomWithAnEllipsis) {
    CaptionFixture f;
    const QString name = QStringLiteral("A very long presentation name that runs on and on.ppt");
    const QImage cut = f.draw(name, 30, 90);  // from 20 to the right edge at 120
    EXPECT_EQ(differing(cut, QRect(120, 0, 180, 60), kBack), 0);
    tv::gdi::TextStyle style;
    setCaptionFont(style);
    const QString shown = tv::gdi::elidedText(name.left(name.size() - 4), 100, style);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), name.size() - 4);
    EXPECT_EQ(cut, f.direct(shown));
    // A name that fits is drawn whole.
    EXPECT_EQ(tv::gdi::elidedText(QStringLiteral("Budget"), 100, style), QStringLiteral("Budget"));
}

// A deck named with 250 characters: its caption ends with an ellipsis short of the bank's back
// pager, and the pagers, the counter and the bank's title read as under a short name.
TEST(Caption, ALongNameKeepsClearOfThePagerAndTheTitle) {
    const QString longName = QString(250, QLatin1Char('W')) + QStringLiteral(".ppt");
    for (const QSize size : {QSize(800, 536), QSize(1280, 846), QSize(1600, 1000)}) {
        WindowFixture longer(30), shorter(30);
        longer.source.itemName = longName;
        longer.ws.resizeAndRedraw(size);
        shorter.ws.resizeAndRedraw(size);
        const PanelRect back = longer.ws.buttonRects[kBankBackHotSpot];
        ASSERT_GT(back.width, 0) << size.width();
        const float room = captionRoomRight(longer.ws, longer.ws.panelRects[kBankPanel].left +
                                                           longer.ws.panelRects[kBankPanel].width);
        EXPECT_LT(room, back.left) << size.width();
        // Past the room the caption's row is as under a short name: pager, counter and title.
        const int from = int(room) + 1;
        const QRect rest(from, 0, size.width() - from, 26);
        EXPECT_EQ(longer.ws.screen().copy(rest), shorter.ws.screen().copy(rest)) << size.width();
        // Inside it the long name is drawn, up to the ellipsis.
        const QRect caption(0, 10, from, 16);
        EXPECT_NE(longer.ws.screen().copy(caption), shorter.ws.screen().copy(caption)) << size.width();
        tv::gdi::TextStyle style;
        setCaptionFont(style);
        const tv::gdi::Rect rect = captionRect(longer.ws.panelRects[kBankPanel].left, 0,
                                               room - longer.ws.panelRects[kBankPanel].left, 20);
        const QString shown = tv::gdi::elidedText(captionText(longName), rect.width(), style);
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << size.width();
        EXPECT_GT(shown.size(), 5) << size.width();
    }
}

// The caption is drawn again with every page of the bank, on its clean background: scrolled
// away and back, the bank's row looks as it did (antialiased text drawn over itself darkens).
TEST(Caption, ScrollingTheBankLeavesItAsDrawn) {
    struct NoBars : PagingHost {
        void setScrollBar(Pane, const ScrollBarState&) override {}
    } bars;
    struct NoTimer : WaitTimer {
        void start(int) override {}
        void stop() override {}
        bool active() const override { return false; }
    } timer;
    WindowFixture f(30);
    f.ws.resizeAndRedraw({800, 600});
    Paging paging(f.ws, bars, timer);
    const tv::gdi::Rect c = bankCaptionRect(f.ws);
    const QRect caption(c.left, c.top, c.right - c.left, c.bottom - c.top);
    ASSERT_FALSE(caption.isEmpty());
    const QImage drawn = f.ws.screen().copy(caption);
    for (int i = 0; i < 4; ++i) {
        paging.scrolled(Pane::Bank, 1);
        paging.scrolled(Pane::Bank, 0);
    }
    ASSERT_EQ(f.doc.bank.pane.offset, 0);
    for (const tv::gdi::Surface* s : {&f.ws.picMain, &f.ws.picOffscreen, &f.ws.picBackground})
        EXPECT_EQ(s->image.copy(caption), drawn);
}

}  // namespace
