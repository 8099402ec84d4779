// Paging and scrolling as a user does it: a 40-slide deck dragged whole into the show, a 60-slide
// deck opened in the bank, then both panes moved with the pagers beside the counters, the scroll
// bars' arrows, the wheel and the keys, and a drag held over a pager. After each move the page
// counter on screen is read back: the test renders every counter text the pane can show in the
// counter's font and takes the one the screen matches.
//
// Set TV_SCREENSHOTS to a folder to keep pictures of both panes on a middle page.
#include "support/pictures.h"
#include "support/program_fixture.h"
#include "support/test_util.h"
#include "workspace/gdi.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

using tv::gdi::Rect;
using tv::gdi::TextStyle;

// Places in the main window (tvtest::kMainWindowSize).
const QPoint kBankFirstSlide(433, 175);
const QPoint kShowMiddle(550, 695);
const QPoint kBankBackPager(779, 93), kBankForwardPager(905, 93);
const QPoint kShowBackPager(737, 608), kShowForwardPager(864, 608);
const QPoint kBankBarUp(1143, 90), kBankBarDown(1143, 591);
const QPoint kShowBarUp(1143, 614), kShowBarDown(1143, 769);
const QPoint kTreeSecondDeck(113, 201);
// The show title's text, right of the show's forward pager.
const QRect kShowTitleArea(876, 592, 260, 24);
// The areas of the window the counters are looked for in.
const QRect kBankCounterArea(680, 75, 320, 40);
const QRect kShowCounterArea(640, 590, 320, 35);

// The counter's box colour in the skin the program ships.
const QRgb kCounterBox = qRgb(26, 41, 64);

// A counter's text as the program draws it (white "Arial" 8 points on the counter's box),
// cut to the pixels the text touches with a pixel of margin.
struct CounterPicture {
    QString text;
    QImage picture;  // Format_RGB32
};

CounterPicture counterPicture(const QString& text) {
    QImage img(240, 30, QImage::Format_RGB32);
    img.fill(kCounterBox);
    TextStyle style;
    style.fontName = QStringLiteral("Arial");
    style.pointSize = 8;
    style.colour = 0x00ffffff;
    Rect r{5, 5, 235, 25};
    tv::gdi::drawText(img, text, r, tv::gdi::dt::SingleLine, style);
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kCounterBox) box |= QRect(x, y, 1, 1);
    return {text, img.copy(box.adjusted(-1, -1, 1, 1))};
}

// The least mean difference (green channel, 0 to 255) between the picture and the screen at any
// place of the area. Every row counts: both counters draw their text whole on their box.
double bestDifference(const QImage& shot, const QRect& area, const CounterPicture& pic) {
    const QImage& m = pic.picture;
    const int compared = m.width() * m.height();
    long best = long(compared) * 255;
    for (int oy = area.top(); oy + m.height() <= area.bottom() + 1; ++oy)
        for (int ox = area.left(); ox + m.width() <= area.right() + 1; ++ox) {
            long sum = 0;
            for (int y = 0; y < m.height() && sum < best; ++y) {
                const auto* have = reinterpret_cast<const QRgb*>(shot.constScanLine(oy + y)) + ox;
                const auto* want = reinterpret_cast<const QRgb*>(m.constScanLine(y));
                for (int x = 0; x < m.width(); ++x) sum += std::abs(qGreen(have[x]) - qGreen(want[x]));
            }
            best = std::min(best, sum);
        }
    return double(best) / compared;
}

class PagingProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        decks = longDecksFolder();
        // Two long decks, the only ones in the library: "Forty" first, then "Sixty".
        ASSERT_TRUE(makeLongDeckLibrary({{"Forty.ppt", 40}, {"Sixty.ppt", 60}}));
    }

    bool moveTo(QPoint at) { return ProgramSuite::moveTo(window, at); }
    bool clickAt(QPoint at, const QString& button = "1") { return ProgramSuite::clickAt(window, at, button); }

    QImage grab() { return windowPicture(window); }

    // The counter texts a pane of `count` slides, `cols` a row and `perPage` a page can show.
    static std::vector<CounterPicture> counterTexts(int count, int cols, int perPage) {
        std::vector<CounterPicture> all;
        for (int offset = 0; offset < count; offset += cols)
            all.push_back(counterPicture(
                QStringLiteral("%1-%2 of %3").arg(offset + 1).arg(std::min(offset + perPage, count)).arg(count)));
        return all;
    }

    // The counter the pane shows: the candidate that matches the screen best, when it matches
    // closely (the letters' edges may differ a little) and clearly better than any other.
    QString readCounter(const QImage& shot, bool bank) {
        if (shot.isNull()) return QStringLiteral("(no picture)");
        const std::vector<CounterPicture>& candidates = bank ? bankTexts : showTexts;
        QString best;
        double bestDiff = 1e9, second = 1e9;
        for (const CounterPicture& c : candidates) {
            const double diff = bestDifference(shot, bank ? kBankCounterArea : kShowCounterArea, c);
            if (diff < bestDiff) {
                second = bestDiff;
                bestDiff = diff;
                best = c.text;
            } else {
                second = std::min(second, diff);
            }
        }
        const bool clear = bestDiff < 3 && second > bestDiff + 4;
        return clear ? best
                     : QStringLiteral("(unreadable: best %1 by %2, next by %3)").arg(best).arg(bestDiff).arg(second);
    }

    // Waits until the pane's counter reads `want`; returns what it read last.
    QString counterBecomes(bool bank, const QString& want, int timeoutMs = tvtest::kHangMs) {
        QString read;
        tvtest::waitUntil(
            [&] {
                read = readCounter(grab(), bank);
                return read == want;
            },
            timeoutMs);
        return read;
    }

    void keepShot(const QString& name) {
        tvtest::keepScreenshot(grab(), name);
    }

    QString decks;
    std::uint64_t window = 0;
    std::vector<CounterPicture> bankTexts = counterTexts(60, 5, 20);
    std::vector<CounterPicture> showTexts = counterTexts(40, 15, 30);
};

TEST_F(PagingProgram, BothPanesPageAndScrollByPagersBarsWheelAndKeys) {
    // "Forty" into the bank, all of it selected and dragged into the show.
    tvtest::ProgramProcess p;
    ASSERT_NO_FATAL_FAILURE(startWithFirstDeckInTheBank(p, window, decks + "/Forty.ppt.kvg"));
    ASSERT_TRUE(dragWholeBankOnto(window, 40, kShowMiddle)) << "the forty slides did not reach the show";
    EXPECT_EQ(counterBecomes(false, "1-30 of 40"), "1-30 of 40");
    // The show's title as first drawn: dark text on the frame.
    const QImage titleFirst = grab().copy(kShowTitleArea);
    int dark = 0;
    for (int y = 0; y < titleFirst.height(); ++y)
        for (int x = 0; x < titleFirst.width(); ++x) dark += qGray(titleFirst.pixel(x, y)) < 80;
    EXPECT_GT(dark, 100) << "no title in the area";

    // "Sixty" into the bank.
    // A click on its row opens it, once the window takes input (the drop before has ended).
    ASSERT_TRUE(waitForKeys(window));
    ASSERT_TRUE(clickAt(kTreeSecondDeck));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Sixty.ppt.kvg"); }, tvtest::kHangMs));
    EXPECT_EQ(counterBecomes(true, "1-20 of 60"), "1-20 of 60");
    ASSERT_TRUE(waitForBankSlides(window)) << "the bank does not show the deck's slides";
    ASSERT_TRUE(waitForControls(window)) << "the window does not take input";
    // The bank's first slot on its first page, away from where a drag held over the back pager
    // draws the dragged slide.
    const QRect firstSlot(kBankFirstSlide - QPoint(50, 36), QSize(100, 72));
    ASSERT_TRUE(waitForPicture(window, firstSlot, qRgb(37, 56, 90))) << "the bank's first slot is not drawn";
    const QImage firstPageSlot = grab().copy(firstSlot);

    // The bank: five slides a row, four rows a page, 60 slides (positions 0 to 8).
    struct Move {
        const char* what;
        std::function<bool()> act;
        const char* counter;
    };
    // Each move brings its pane's counter to its text, the other pane's staying at `other`. A move
    // that must change nothing is followed by one that moves the pane by a step from where it
    // stands: the program takes the two in order, so the second's counter shows where the first
    // left the pane.
    const auto walk = [&](const std::vector<Move>& moves, bool bank, const QString& other) {
        for (const Move& m : moves) {
            SCOPED_TRACE(m.what);
            ASSERT_TRUE(m.act());
            EXPECT_EQ(counterBecomes(bank, m.counter), m.counter);
            EXPECT_EQ(readCounter(grab(), !bank), other);
        }
    };
    const QPoint overBank(600, 400);
    const std::vector<Move> bankMoves = {
        {"the forward pager", [&] { return clickAt(kBankForwardPager); }, "6-25 of 60"},
        {"the scroll bar's down arrow", [&] { return clickAt(kBankBarDown); }, "11-30 of 60"},
        {"the wheel, one notch down", [&] { return clickAt(overBank, "5"); }, "16-35 of 60"},
        {"the back pager", [&] { return clickAt(kBankBackPager); }, "11-30 of 60"},
        {"Page Down", [&] { return moveTo(overBank) && xdotool({"key", "Next"}); }, "31-50 of 60"},
        {"Page Down past the end", [&] { return xdotool({"key", "Next"}); }, "41-60 of 60"},
        {"the forward pager on the last page", [&] { return clickAt(kBankForwardPager); }, "41-60 of 60"},
        {"Up", [&] { return moveTo(overBank) && xdotool({"key", "Up"}); }, "36-55 of 60"},
        {"the wheel, one notch up", [&] { return clickAt(overBank, "4"); }, "31-50 of 60"},
        {"the scroll bar's up arrow", [&] { return clickAt(kBankBarUp); }, "26-45 of 60"},
        {"Home", [&] { return moveTo(overBank) && xdotool({"key", "Home"}); }, "1-20 of 60"},
        {"the back pager on the first page", [&] { return clickAt(kBankBackPager); }, "1-20 of 60"},
        {"Down from the first page", [&] { return moveTo(overBank) && xdotool({"key", "Down"}); }, "6-25 of 60"},
        {"End", [&] { return xdotool({"key", "End"}); }, "41-60 of 60"},
        {"Page Up", [&] { return xdotool({"key", "Prior"}); }, "21-40 of 60"},
        {"Down", [&] { return xdotool({"key", "Down"}); }, "26-45 of 60"},
    };
    // The keys reach the picture once it has the focus: a click on the bank panel between slides.
    ASSERT_TRUE(clickAt({508, 235}));
    ASSERT_TRUE(waitForFocus(window));
    // The show does not move with the bank.
    ASSERT_NO_FATAL_FAILURE(walk(bankMoves, true, "1-30 of 40"));

    // The show: fifteen slides a row, two rows a page, 40 slides (positions 0 and 1).
    const std::vector<Move> showMoves = {
        {"the forward pager", [&] { return clickAt(kShowForwardPager); }, "16-40 of 40"},
        {"the forward pager at the end", [&] { return clickAt(kShowForwardPager); }, "16-40 of 40"},
        {"the scroll bar's up arrow", [&] { return clickAt(kShowBarUp); }, "1-30 of 40"},
        {"the wheel, one notch down", [&] { return clickAt(kShowMiddle, "5"); }, "16-40 of 40"},
        {"the back pager", [&] { return clickAt(kShowBackPager); }, "1-30 of 40"},
        {"the scroll bar's down arrow", [&] { return clickAt(kShowBarDown); }, "16-40 of 40"},
        {"Home", [&] { return moveTo(kShowMiddle) && xdotool({"key", "Home"}); }, "1-30 of 40"},
        {"End", [&] { return xdotool({"key", "End"}); }, "16-40 of 40"},
        {"Page Up", [&] { return xdotool({"key", "Prior"}); }, "1-30 of 40"},
        {"Page Down", [&] { return xdotool({"key", "Next"}); }, "16-40 of 40"},
    };
    // Three rounds: 27 pages of the show, after which its title reads as first drawn (each page
    // drawing it again over itself darkened it).
    for (int round = 0; round < 3; ++round) ASSERT_NO_FATAL_FAILURE(walk(showMoves, false, "26-45 of 60"));
    keepShot("paging-middle-pages.png");
    EXPECT_EQ(tvtest::pixelDifference(grab().copy(kShowTitleArea), titleFirst), 0.0) << "the show's title changed";

    // A drag held over the bank's back pager pages on until the first page: one step at once,
    // then more after the first wait while the button stays pressed. The dragged slide's image
    // stays at the pointer, over the counter, until the button is let go there (nothing drops).
    // The dragged slide's image covers the counter while the button is held: the first page is
    // known by its first slot.
    ASSERT_GT(tvtest::pixelDifference(grab().copy(firstSlot), firstPageSlot), 1) << "the bank is on its first page";
    ASSERT_TRUE(carry(window, {600, 300}, kBankBackPager, 80, 6));
    EXPECT_TRUE(tvtest::waitUntil([&] { return tvtest::pixelDifference(grab().copy(firstSlot), firstPageSlot) < 1; },
                                  tvtest::kHangMs))
        << "the held drag did not page on to the first page";
    keepShot("paging-held-drag.png");
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    EXPECT_EQ(counterBecomes(true, "1-20 of 60"), "1-20 of 60") << "the held drag did not page on";
    // The forward pager clicked after the release: once the bank has paged by it, the program has
    // taken the release, and a drop it made would be in the show.
    ASSERT_TRUE(clickAt(kBankForwardPager));
    EXPECT_EQ(counterBecomes(true, "6-25 of 60"), "6-25 of 60");
    EXPECT_EQ(readCounter(grab(), false), "16-40 of 40") << "the drag changed the show";

    p.reset();
}

}  // namespace
