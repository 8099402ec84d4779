// The request that puts a framed window's frame over a rectangle, for each gravity a window may
// name: the window manager reads the position after it.
#include "platform/x11windows.h"

#include <gtest/gtest.h>

namespace {

TEST(Framing, TheFrameCoversTheAreaWhateverTheWindowsGravity) {
    const QRect area(1280, 0, 1280, 800);
    const QMargins frame(4, 26, 6, 10);  // left, top, right, bottom
    const QSize client(1270, 764);
    struct Case {
        int gravity;
        QPoint asked;
    };
    // The frame's reference point, read off the asked rectangle, is the area's own.
    const Case cases[] = {
        {0, {1280, 0}},      // none named: north-west
        {1, {1280, 0}},      // north-west: the frame's top left
        {2, {1285, 0}},      // north: the top edge's middle
        {3, {1290, 0}},      // north-east
        {4, {1280, 18}},     // west
        {5, {1285, 18}},     // centre
        {6, {1290, 18}},     // east
        {7, {1280, 36}},     // south-west
        {8, {1285, 36}},     // south
        {9, {1290, 36}},     // south-east: the frame's bottom right
        {10, {1284, 26}},    // static: the client area's own place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        EXPECT_EQ(tv::clientRequestForFrame(area, frame, c.gravity), QRect(c.asked, client));
    }
    // No frame (no window manager): the area itself.
    EXPECT_EQ(tv::clientRequestForFrame(area, QMargins(), 1), area);
}

}  // namespace
