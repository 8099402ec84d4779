// One slot drawn with its frames: group rings in the bank's four colours (written back into the
// groups) or the show group's own colour, the intro and ending rings and crosses, the grey
// border, the thumbnail, the padlock and the red selection frame.
#include "workspace/slotdrawing.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

using namespace tv::workspace;
using tv::gdi::ColorRef;
using tv::gdi::rgb;
using wstest::at;

namespace {

constexpr ColorRef kBack = rgb(10, 20, 30);
constexpr ColorRef kThumb = rgb(250, 250, 240);
constexpr ColorRef kOpen = rgb(0, 220, 0);
constexpr ColorRef kClosed = rgb(220, 160, 0);

// One slot at (50, 40), 40 x 30, rings 6 across and 4 down; slides of one flat colour; the
// padlocks flat pictures 6 x 8 in two colours.
struct SlotFixture {
    tv::PaneModel pane;
    std::vector<SlotRect> rects{{}, {50, 40, 40, 30}};
    std::vector<QImage> pictures;
    Skin skin;
    QImage img = tv::gdi::newPicture(160, 120, kBack);
    Pane which = Pane::Bank;

    explicit SlotFixture(int count) {
        pane.pane.capacity = count + 5;
        pane.pane.count = count;
        pane.slides.resize(size_t(count) + 6);
        pane.selected.resize(size_t(count) + 6);
        pane.groups.resize(10);
        pane.groupCapacity = 9;
        pictures.resize(size_t(count) + 1);
        for (int i = 1; i <= count; ++i) pictures[size_t(i)] = tv::gdi::newPicture(40, 30, kThumb);
        skin.padlockOpen = tv::gdi::newPicture(6, 8, kOpen);
        skin.padlockClosed = tv::gdi::newPicture(6, 8, kClosed);
    }
    void addGroup(int first, int last, ColorRef colour = 0) {
        pane.groups[size_t(++pane.groupCount)] = {first, last, colour};
    }
    // Draws the slot that shows slide s.
    void draw(int s) {
        pane.pane.offset = s - 1;
        drawSelection(img, 1, SlotPane{which, &pane, &rects, 6, 4, &pictures}, skin);
    }
    ColorRef ring() const { return at(img, 50 - 6, 40 + 10); }  // the ring's left edge
    ColorRef border() const { return at(img, 49, 39); }
    ColorRef inside() const { return at(img, 70, 60); }
};

TEST(SlotDrawing, BankGroupsTakeTheirColourInTurnsOfFour) {
    // Groups 1..5 each hold one slide: colours 1, 2, 3, 0, 1 of the table, written into the
    // groups' records.
    const ColorRef expected[] = {rgb(0, 170, 170), rgb(170, 0, 170), rgb(136, 136, 221), rgb(170, 0, 0),
                                 rgb(0, 170, 170)};
    SlotFixture f(5);
    for (int g = 1; g <= 5; ++g) f.addGroup(g, g, rgb(1, 2, 3));
    for (int g = 1; g <= 5; ++g) {
        f.draw(g);
        EXPECT_EQ(f.ring(), expected[g - 1]) << "group " << g;
        // The ring fills (x - 6, y - 4) to (x + w + 6, y + h + 4), right and bottom excluded.
        EXPECT_EQ(at(f.img, 44, 36), expected[g - 1]);
        EXPECT_EQ(at(f.img, 95, 73), expected[g - 1]);
        EXPECT_EQ(at(f.img, 96, 73), kBack);
        EXPECT_EQ(at(f.img, 95, 74), kBack);
        EXPECT_EQ(f.border(), kBorderGrey);
        EXPECT_EQ(at(f.img, 90, 70), kBorderGrey);
        EXPECT_EQ(f.pane.groups[size_t(g)].colour, expected[g - 1]);
    }
    EXPECT_EQ(bankGroupColour(8), rgb(170, 0, 0));
}

TEST(SlotDrawing, OverlappingGroupsAreDrawnInOrderAndAllColoured) {
    SlotFixture f(6);
    f.addGroup(2, 4);
    f.addGroup(4, 6);
    f.draw(4);
    EXPECT_EQ(f.ring(), rgb(170, 0, 170)) << "group 2 over group 1";
    EXPECT_EQ(f.pane.groups[1].colour, rgb(0, 170, 170));
    EXPECT_EQ(f.pane.groups[2].colour, rgb(170, 0, 170));
}

TEST(SlotDrawing, ShowGroupsKeepTheirOwnColour) {
    SlotFixture f(3);
    f.which = Pane::Show;
    f.addGroup(1, 3, rgb(12, 34, 56));
    f.draw(2);
    EXPECT_EQ(f.ring(), rgb(12, 34, 56));
    EXPECT_EQ(f.pane.groups[1].colour, rgb(12, 34, 56));
}

TEST(SlotDrawing, APlainSlideHasNoRingNorBorder) {
    SlotFixture f(3);
    f.addGroup(0, 0);  // an emptied group matches no slide
    f.draw(2);
    EXPECT_EQ(f.ring(), kBack);
    EXPECT_EQ(f.border(), kBack);
    EXPECT_EQ(f.inside(), kThumb);
    EXPECT_EQ(at(f.img, 50, 40), kThumb);
    EXPECT_EQ(at(f.img, 89, 69), kThumb);
}

TEST(SlotDrawing, PadlockOfTheEditFlag) {
    // Top right, two pixels in: x + w - (6 + 2) .. x + w - 3, y + 2 .. y + 9.
    const struct {
        const char* flag;
        ColorRef colour;
    } cases[] = {{"1", kOpen}, {"0", kClosed}, {"blank", kClosed}, {"", kClosed}};
    for (const auto& c : cases) {
        SlotFixture f(1);
        f.pane.slides[1].slideFlag = QString::fromLatin1(c.flag);
        f.draw(1);
        EXPECT_EQ(at(f.img, 82, 42), c.colour) << c.flag;
        EXPECT_EQ(at(f.img, 87, 49), c.colour) << c.flag;
        EXPECT_EQ(at(f.img, 88, 42), kThumb) << c.flag;
        EXPECT_EQ(at(f.img, 81, 42), kThumb) << c.flag;
        EXPECT_EQ(at(f.img, 82, 50), kThumb) << c.flag;
    }
}

TEST(SlotDrawing, SelectionFrameIsTwoRedPixelsOnTheThumbnailsEdge) {
    SlotFixture f(2);
    f.pane.selected[2] = true;
    f.draw(2);
    const struct {
        int x, y;
        ColorRef colour;
    } points[] = {{50, 55, kIntroRed}, {51, 55, kIntroRed}, {52, 55, kThumb}, {88, 55, kIntroRed},
                  {89, 55, kIntroRed}, {87, 55, kThumb},   {60, 40, kIntroRed}, {60, 41, kIntroRed},
                  {60, 42, kThumb},    {60, 68, kIntroRed}, {60, 69, kIntroRed}, {60, 67, kThumb},
                  {49, 55, kBack},     {90, 55, kBack}};
    for (const auto& p : points) EXPECT_EQ(at(f.img, p.x, p.y), p.colour) << p.x << "," << p.y;
}

// Whether any pixel inside the thumbnail has the colour (a cross runs over it).
bool crossed(const QImage& img, ColorRef colour) {
    for (int y = 42; y < 68; ++y)
        for (int x = 52; x < 80; ++x)
            if (at(img, x, y) == colour) return true;
    return false;
}

TEST(SlotDrawing, IntroAndEndingRingsAndCrosses) {
    const struct {
        const char* what;
        int count, intro, ending, slide;
        ColorRef ring, cross;  // kBack: none
    } cases[] = {
        {"intro slide before an ending group", 10, 2, 8, 1, kIntroRed, kIntroRed},
        {"intro slide without ending group: blue", 10, 2, 0, 2, kEndingBlue, kEndingBlue},
        {"first slide of the ending group", 10, 0, 8, 8, kEndingBlue, kEndingBlue},
        {"the slide before the last", 10, 0, 8, 9, kEndingBlue, kEndingBlue},
        {"the pane's last slide: cross, no ring", 10, 0, 8, 10, kBack, kEndingBlue},
        {"neither", 10, 2, 8, 5, kBack, kBack},
    };
    for (const auto& c : cases) {
        SlotFixture f(c.count);
        f.pane.introCount = c.intro;
        f.pane.endingCount = c.ending;
        f.draw(c.slide);
        EXPECT_EQ(f.ring(), c.ring) << c.what;
        EXPECT_EQ(f.border(), c.ring == kBack && c.cross == kBack ? kBack : kBorderGrey) << c.what;
        if (c.cross == kBack) {
            EXPECT_FALSE(crossed(f.img, kIntroRed) || crossed(f.img, kEndingBlue)) << c.what;
        } else {
            EXPECT_TRUE(crossed(f.img, c.cross)) << c.what;
            // The first stroke starts at the ring's top left corner.
            EXPECT_EQ(at(f.img, 44, 36), c.cross) << c.what;
        }
    }
}

TEST(SlotDrawing, TheShowsSecondStrokeStartsOnePixelFurtherRight) {
    // The second stroke starts at (x + w + mX - 1, y - mY) in the bank and one pixel right of it
    // in the show, outside the ring.
    for (const Pane pane : {Pane::Bank, Pane::Show}) {
        SlotFixture f(10);
        f.which = pane;
        f.pane.introCount = 1;
        f.draw(1);
        EXPECT_EQ(at(f.img, 95, 36), kEndingBlue);
        EXPECT_EQ(at(f.img, 96, 36), pane == Pane::Show ? kEndingBlue : kBack);
    }
}

TEST(SlotDrawing, ASlotPastTheLastSlideCarriesRingsOnly) {
    SlotFixture f(3);
    f.addGroup(3, 5);
    f.draw(4);
    EXPECT_EQ(f.ring(), rgb(0, 170, 170));
    EXPECT_EQ(f.inside(), rgb(0, 170, 170)) << "no thumbnail over the ring's fill";
    EXPECT_EQ(at(f.img, 82, 42), rgb(0, 170, 170)) << "no padlock";

    SlotFixture plain(3);
    plain.draw(4);
    EXPECT_EQ(plain.img, tv::gdi::newPicture(160, 120, kBack));
}

}  // namespace
