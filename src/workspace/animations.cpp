/*
 * Runs the main picture's short animations frame by frame. EventLoopFrameTimer draws the first
 * frame at once, then one per tick of a timer inside a local event loop, until frame() returns
 * false. ShowWipe and PanelReveal each count their progress down in i_. Each frame draws on
 * picOffscreen or copies from it into picMain (PanelReveal into picBackground too), then reports
 * the changed rectangle to the workspace host.
 */
#include "workspace/animations.h"

#include "core/numeric.h"

#include <QEventLoop>
#include <QTimer>

namespace tv::workspace {

namespace {
int nearest(double v) { return clampToInt(v); }
}  // namespace

FrameAnimation::~FrameAnimation() = default;
FrameTimer::~FrameTimer() = default;

void EventLoopFrameTimer::run(FrameAnimation& animation, int intervalMs) {
    // The first frame is drawn before any wait; an animation with no frames never enters the loop.
    if (!animation.frame()) return;
    QEventLoop loop;
    QTimer timer;
    // A negative interval runs as 0, a tick on every pass of the loop.
    timer.setInterval(std::max(0, intervalMs));
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (!animation.frame()) {
            timer.stop();
            loop.quit();
        }
    });
    timer.start();
    loop.exec();
}

// ---- the show's wipe -----------------------------------------------------------------------------

ShowWipe::ShowWipe(Workspace& ws, const std::vector<QImage>& pictures, int offset, int count)
    : ws_(ws), pictures_(pictures), offset_(offset), count_(count) {
    const int n = int(ws.showRows) * ws.showCols;
    // showSlotRects is used from index 1, so it needs n + 1 entries: 2 rows of 3 need at least 7.
    if (n < 1 || size_t(n) >= ws.showSlotRects.size()) return;
    const SlotRect& first = ws.showSlotRects[1];
    if (first.width < 1 || first.height < 1) return;
    slots_ = n;
    // The frame count comes from the first slot's height; h = 30 gives 31 frames, i = 30 down to
    // 0.
    i_ = first.height;
}

bool ShowWipe::frame() {
    if (i_ < 0) return false;
    const int i = i_--;
    const QImage& empty = ws_.skin.slideBackground;
    QRect changed;
    for (int j = 1; j <= slots_; ++j) {
        const SlotRect& r = ws_.showSlotRects[size_t(j)];
        gdi::bitBlt(ws_.picOffscreen.image, r.x, r.y, r.width, r.height, empty, 0, 0);
        const int s = offset_ + j;
        // Because i must lie strictly between 0 and the slot's height, the first and last frames
        // draw no thumbnail.
        if (i > 0 && i < r.height && s <= count_ && size_t(s) < pictures_.size() && !pictures_[size_t(s)].isNull()) {
            const QImage& pic = pictures_[size_t(s)];
            // The top i of the slot's height, in the thumbnail's own rows.
            const int rows = std::max(1, nearest(double(i) * pic.height() / r.height));
            gdi::stretchBlt(ws_.picOffscreen.image, r.x, r.y + i, r.width, r.height - i, pic, 0, 0, pic.width(), rows);
        }
        gdi::bitBlt(ws_.picMain.image, r.x, r.y, r.width, r.height, ws_.picOffscreen.image, r.x, r.y);
        changed |= QRect(r.x, r.y, r.width, r.height);
    }
    if (!changed.isEmpty()) ws_.host().mainPictureChanged(changed);
    return true;
}

// ---- the library panel's reveal --------------------------------------------------------------

PanelReveal::PanelReveal(Workspace& ws, const PanelRect& panel)
    : ws_(ws),
      left_(nearest(double(panel.left) - 7)),
      width_(nearest(double(panel.width) + 12)),
      top_(nearest(panel.top)),
      height_(nearest(panel.height)),
      i_(nearest(panel.height) / 2) {
    // With i_ at -6 the first frame() returns false, so a panel of no size draws nothing.
    if (width_ < 1 || height_ < 1) i_ = -6;
}

void PanelReveal::step(int i) {
    for (const int y : {top_ + i, top_ + height_ - i}) {
        gdi::bitBlt(ws_.picMain.image, left_, y, width_, 1, ws_.picOffscreen.image, left_, y);
        gdi::bitBlt(ws_.picBackground.image, left_, y, width_, 1, ws_.picOffscreen.image, left_, y);
    }
    if (i >= -1) {
        gdi::patBlt(ws_.picMain.image, left_, top_ + (i - 4), width_, 4, gdi::Rop::Whiteness);
        gdi::patBlt(ws_.picMain.image, left_, top_ + height_ - (i - 3), width_, 2, gdi::Rop::Whiteness);
    }
}

bool PanelReveal::frame() {
    if (i_ < -5) return false;
    // A height of 100 gives steps 50 down to -5: 56 steps, 14 frames.
    for (int k = 0; k < kStepsPerFrame && i_ >= -5; ++k) step(i_--);
    // Ten rows above and below cover the white bars, and the rectangle is clipped to the picture.
    const QRect strip(left_, top_ - 10, width_, height_ + 20);
    ws_.host().mainPictureChanged(strip & QRect(QPoint(0, 0), ws_.picMain.image.size()));
    return true;
}

}  // namespace tv::workspace
