#pragma once
// The windows a window owns (its dialogs, questions and message boxes: windows made with it, or
// with a widget inside it, as their parent) stand over it, and Qt disables them with it. The main
// window is disabled while the program works (the busy state, an addition of slides under way),
// and that is when it asks its questions: a question made before the main window was disabled
// (one kept for the run, or one already up when the work began) would be drawn greyed, deaf to
// its buttons, Enter and Esc. A question made afterwards is not disabled, so the fault showed
// only the second time.
#include <QWidget>

namespace tv {

// From now on, each time `owner` is disabled the windows it owns are enabled again, with
// everything in them; a window disabled on its own (setEnabled(false)) stays disabled. Calling it
// again for the same owner changes nothing.
void keepOwnedWindowsUsable(QWidget* owner);

}  // namespace tv
