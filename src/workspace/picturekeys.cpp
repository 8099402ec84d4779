/*
 * Translates Qt key events into the workspace's key codes and shift bits, and handles keys on the
 * main picture. keyDown sets the Shift, Ctrl and Esc flags, cancels an import on Esc and removes
 * the show selection on Delete. keyUp clears the flags.
 */
#include "workspace/picturekeys.h"

#include <algorithm>

namespace tv::workspace {

KeyEvent fromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
    KeyEvent e;
    // Each held modifier adds its bit, so Shift with Ctrl gives 3.
    if (modifiers & Qt::ShiftModifier) e.shift |= kShiftBit;
    if (modifiers & Qt::ControlModifier) e.shift |= kCtrlBit;
    if (modifiers & Qt::AltModifier) e.shift |= kAltBit;

    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        e.keyCode = 'A' + (qtKey - Qt::Key_A);
    } else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        e.keyCode = '0' + (qtKey - Qt::Key_0);
    } else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        // F1 to F12 run from 112 to 123; F5, for example, gives 116.
        e.keyCode = 112 + (qtKey - Qt::Key_F1);
    } else {
        switch (qtKey) {
        case Qt::Key_Backspace: e.keyCode = 8; break;
        case Qt::Key_Tab: e.keyCode = 9; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: e.keyCode = 13; break;
        case Qt::Key_Shift: e.keyCode = kKeyShift; break;
        case Qt::Key_Control: e.keyCode = kKeyCtrl; break;
        case Qt::Key_Alt: e.keyCode = 18; break;
        case Qt::Key_Escape: e.keyCode = kKeyEsc; break;
        case Qt::Key_Space: e.keyCode = 32; break;
        case Qt::Key_PageUp: e.keyCode = 33; break;
        case Qt::Key_PageDown: e.keyCode = 34; break;
        case Qt::Key_End: e.keyCode = 35; break;
        case Qt::Key_Home: e.keyCode = 36; break;
        case Qt::Key_Left: e.keyCode = 37; break;
        case Qt::Key_Up: e.keyCode = 38; break;
        case Qt::Key_Right: e.keyCode = 39; break;
        case Qt::Key_Down: e.keyCode = 40; break;
        case Qt::Key_Insert: e.keyCode = 45; break;
        case Qt::Key_Delete: e.keyCode = kKeyDelete; break;
        default: e.keyCode = 0; break;
        }
    }
    return e;
}

void PictureKeys::keyDown(int keyCode, int shift) {
    // Only Shift alone counts: with Shift and Ctrl held the argument is 3 and shiftDown becomes
    // false.
    ws_.shiftDown = shift == kShiftBit;
    // ctrlDown is set only by the Ctrl key itself; pressing any other key clears it.
    ws_.ctrlDown = keyCode == kKeyCtrl;
    if (keyCode == kKeyEsc) {
        ws_.escDown = true;
        host_.cancelImport();
    } else {
        ws_.escDown = false;
    }
    if (keyCode == kKeyDelete && anyShowSlideSelected()) host_.removeShowSelection();
}

void PictureKeys::keyUp(int, int) {
    // Any release clears all three flags, whichever key it was.
    ws_.shiftDown = false;
    ws_.ctrlDown = false;
    ws_.escDown = false;
}

bool PictureKeys::anyShowSlideSelected() const {
    if (!document_) return false;
    const PaneModel& show = document_->show;
    // selected is indexed from 1, so at most size - 1 entries are read. Example: count 5 with a
    // vector of 4 checks slides 1 to 3.
    const int n = std::min<int>(show.pane.count, int(show.selected.size()) - 1);
    for (int i = 1; i <= n; ++i)
        if (show.selected[static_cast<std::size_t>(i)]) return true;
    return false;
}

}  // namespace tv::workspace
