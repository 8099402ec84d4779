// The show's wipe and the library panel's reveal, frame by frame, and the timer that runs them.
#include "workspace/animations.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tv::workspace;
using tv::gdi::ColorRef;
using tv::gdi::rgb;
using wstest::at;

constexpr ColorRef kOld = rgb(10, 20, 30);
constexpr ColorRef kNew = rgb(200, 60, 90);
constexpr ColorRef kWhite = rgb(255, 255, 255);

ColorRef slideColour(int i) { return rgb(40 + i * 20, 200 - i * 10, 90); }

// Runs the frames at once, keeping what it was asked.
struct CountingTimer : FrameTimer {
    int frames = 0;
    int interval = -1;
    void run(FrameAnimation& a, int intervalMs) override {
        interval = intervalMs;
        while (a.frame()) ++frames;
    }
};

// One row of three show slots of 66 x 50 at y 10 on pictures showing the old window; thumbnails
// of slides 1 to 5, twice the slot's size, each in its own colour.
struct WipeFixture {
    wstest::RecordingHost host;
    Workspace ws{&host};
    std::vector<QImage> pictures;
    WipeFixture() {
        for (tv::gdi::Surface* s : {&ws.picMain, &ws.picOffscreen, &ws.picBackground}) {
            s->backColour = kOld;
            s->resizeCleared(300, 100);
        }
        ws.showRows = 1;
        ws.showCols = 3;
        for (int j = 1; j <= 3; ++j) ws.showSlotRects[size_t(j)] = {qint16(10 + (j - 1) * 80), 10, 66, 50};
        pictures.resize(6);
        for (int i = 1; i <= 5; ++i) pictures[size_t(i)] = tv::gdi::newPicture(132, 100, slideColour(i));
    }
    ColorRef empty() const { return tv::gdi::fromQRgb(ws.skin.slideBackground.pixel(0, 0)); }
    // The colour in slot j's middle column, `row` rows below its top.
    ColorRef slotAt(const QImage& img, int j, int row) const {
        const SlotRect& r = ws.showSlotRects[size_t(j)];
        return at(img, r.x + r.width / 2, r.y + row);
    }
};

TEST(ShowWipe, EverySlotEndsEmptyAfterOneFramePerRowAndOne) {
    WipeFixture f;
    ShowWipe wipe(f.ws, f.pictures, 2, 4);  // scrolled by 2: slots show slides 3 and 4, the third none
    CountingTimer timer;
    timer.run(wipe, ShowWipe::kFrameMs);
    EXPECT_EQ(timer.frames, 51);
    for (int j = 1; j <= 3; ++j)
        for (int row : {0, 25, 49}) {
            EXPECT_EQ(f.slotAt(f.ws.picMain.image, j, row), f.empty()) << j << " " << row;
            EXPECT_EQ(f.slotAt(f.ws.picOffscreen.image, j, row), f.empty()) << j << " " << row;
        }
    EXPECT_EQ(at(f.ws.picMain.image, 5, 5), kOld) << "nothing outside the slots";
    EXPECT_EQ(f.ws.picBackground.image.pixel(40, 30), tv::gdi::toQRgb(kOld)) << "the clean copy is not touched";
}

TEST(ShowWipe, HalfwayTheSlidesOfThePageRiseFromTheSlotsBottom) {
    WipeFixture f;
    ShowWipe wipe(f.ws, f.pictures, 2, 4);
    for (int k = 0; k < 26; ++k) ASSERT_TRUE(wipe.frame());  // the last drawn: i = 25
    // Above row 25 the empty slot, below it the page's own slide (3 and 4, not 1 and 2).
    EXPECT_EQ(f.slotAt(f.ws.picMain.image, 1, 10), f.empty());
    EXPECT_EQ(f.slotAt(f.ws.picMain.image, 1, 30), slideColour(3));
    EXPECT_EQ(f.slotAt(f.ws.picMain.image, 2, 30), slideColour(4));
    EXPECT_EQ(f.slotAt(f.ws.picMain.image, 3, 30), f.empty()) << "a slot past the count holds no slide";
    ASSERT_FALSE(f.host.changed.empty());
    EXPECT_EQ(f.host.changed.back(), QRect(10, 10, 226, 50));
}

TEST(ShowWipe, AGridWithoutSlotsDrawsNoFrame) {
    WipeFixture f;
    f.ws.showCols = 0;
    ShowWipe wipe(f.ws, f.pictures, 0, 5);
    EXPECT_FALSE(wipe.frame());
    EXPECT_EQ(f.slotAt(f.ws.picMain.image, 1, 25), kOld);
}

// The library panel at (20, 30), 100 x H; the composition holds the new look, the screen and the
// clean copy the old.
struct RevealFixture {
    wstest::RecordingHost host;
    Workspace ws{&host};
    explicit RevealFixture() {
        for (tv::gdi::Surface* s : {&ws.picMain, &ws.picOffscreen, &ws.picBackground}) {
            s->backColour = kOld;
            s->resizeCleared(200, 140);
        }
        ws.picOffscreen.image.fill(tv::gdi::toQRgb(kNew));
    }
};

TEST(PanelReveal, OpensFromTheMiddleLedByWhiteBarsAndEndsWithTheNewLook) {
    const struct {
        int height;
        int steps;
    } cases[] = {{40, 26}, {41, 26}, {10, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        RevealFixture f;
        PanelReveal reveal(f.ws, {20, 30, 100, float(c.height)});
        CountingTimer timer;
        timer.run(reveal, PanelReveal::kFrameMs);
        EXPECT_EQ(timer.frames, (c.steps + PanelReveal::kStepsPerFrame - 1) / PanelReveal::kStepsPerFrame);
        // The strip, 7 left of the panel to 5 right of it, 5 rows above and below: the new look.
        for (int y = 25; y <= 30 + c.height + 5; ++y)
            for (int x : {13, 70, 124}) {
                ASSERT_EQ(at(f.ws.picMain.image, x, y), kNew) << x << "," << y;
                ASSERT_EQ(at(f.ws.picBackground.image, x, y), kNew) << x << "," << y;
            }
        EXPECT_EQ(at(f.ws.picMain.image, 12, 50), kOld) << "left of the strip";
        EXPECT_EQ(at(f.ws.picMain.image, 125, 50), kOld) << "right of the strip";
        EXPECT_EQ(at(f.ws.picMain.image, 70, 30 + c.height + 8), kOld) << "below the strip";
    }
}

TEST(PanelReveal, AfterTheFirstFrameTheMiddleIsOpenAndTheBarsLeadOnTheScreenOnly) {
    RevealFixture f;
    PanelReveal reveal(f.ws, {20, 30, 100, 40});
    ASSERT_TRUE(reveal.frame());  // steps i = 20, 19, 18, 17
    for (int y = 47; y <= 53; ++y) EXPECT_EQ(at(f.ws.picMain.image, 70, y), kNew) << y;
    for (int y = 43; y <= 46; ++y) {
        EXPECT_EQ(at(f.ws.picMain.image, 70, y), kWhite) << "the upper bar, row " << y;
        EXPECT_EQ(at(f.ws.picBackground.image, 70, y), kOld) << "no bar in the clean copy, row " << y;
    }
    for (int y = 56; y <= 57; ++y) EXPECT_EQ(at(f.ws.picMain.image, 70, y), kWhite) << "the lower bar, row " << y;
    EXPECT_EQ(at(f.ws.picMain.image, 70, 35), kOld) << "not yet revealed";
    EXPECT_EQ(at(f.ws.picMain.image, 70, 65), kOld) << "not yet revealed";
    ASSERT_FALSE(f.host.changed.empty());
}

// A stand-in whose frames are counted, for the program's timer.
struct ThreeFrames : FrameAnimation {
    int drawn = 0;
    bool frame() override { return drawn < 3 ? (++drawn, true) : false; }
};

TEST(EventLoopFrameTimer, RunsEveryFrameAndReturnsAfterTheLast) {
    ThreeFrames a;
    EventLoopFrameTimer().run(a, 0);
    EXPECT_EQ(a.drawn, 3);
    ThreeFrames none;
    none.drawn = 3;
    EventLoopFrameTimer().run(none, 0);  // nothing to draw: returns at once
    EXPECT_EQ(none.drawn, 3);
}

}  // namespace
