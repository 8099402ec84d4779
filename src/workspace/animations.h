#pragma once
// Short animations of the main picture, drawn frame by frame: the wipe of the show's slots when
// the show is emptied, and the reveal of the library panel when the bank is cleared under it.
// A frame source draws one frame per call; a FrameTimer runs the frames one interval apart and
// returns when the last has been drawn (the program's timer runs them in a local event loop;
// tests run them at once).
#include "workspace/layout.h"
#include "workspace/workspace.h"

#include <QImage>
#include <vector>

namespace tv::workspace {

class FrameAnimation {
public:
    virtual ~FrameAnimation();
    // Draws the next frame; false, drawing nothing, when none is left.
    virtual bool frame() = 0;
};

class FrameTimer {
public:
    virtual ~FrameTimer();
    // Draws every frame of the animation, `intervalMs` apart; returns after the last.
    virtual void run(FrameAnimation& animation, int intervalMs) = 0;
};

// The program's frame timer: a repeating timer in a local event loop, so the window keeps
// painting between frames.
class EventLoopFrameTimer : public FrameTimer {
public:
    void run(FrameAnimation& animation, int intervalMs) override;
};

// The show's visible slots wiped away: with h the slot height, frames for i = h down to 0; in
// each, every visible slot is blanked with the empty-slot picture on picOffscreen, the top i/h
// of its slide's thumbnail is stretched into the slot's lowest h - i rows, and the slot goes to
// picMain. The first and the last frame leave every slot empty. The slide of slot j is the one the
// page shows there (offset + j); slots past the count stay empty.
class ShowWipe : public FrameAnimation {
public:
    static constexpr int kFrameMs = 4;
    ShowWipe(Workspace& ws, const std::vector<QImage>& pictures, int offset, int count);
    bool frame() override;

private:
    Workspace& ws_;
    const std::vector<QImage>& pictures_;
    int offset_;
    int count_;
    int slots_ = 0;
    int i_ = -1;  // the next frame's i; below 0 when done
};

// The library panel revealed from its middle row towards its top and bottom edges: the strip
// from 7 pixels left of the panel to 5 right of it, with (T, H) its top and height, steps i from
// Int(H / 2) down to -5; each copies the rows T + i and T + H - i from picOffscreen to picMain
// and picBackground, and while i >= -1 leads both edges with a white bar on picMain alone (4 rows
// at T + i - 4, 2 rows at T + H - i + 3). At the end picMain equals picOffscreen over the strip
// from T - 5 to T + H + 5. Each frame draws kStepsPerFrame steps.
class PanelReveal : public FrameAnimation {
public:
    static constexpr int kFrameMs = 5;
    static constexpr int kStepsPerFrame = 4;
    PanelReveal(Workspace& ws, const PanelRect& panel);
    bool frame() override;

private:
    void step(int i);

    Workspace& ws_;
    int left_, width_, top_, height_;
    int i_;
};

}  // namespace tv::workspace
