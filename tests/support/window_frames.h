#pragma once
// What a window shows of its controls: none may be cut by the edge of the window or of the
// control it lies in, and a dialog of a set form is not resizable by the user (a window manager
// draws a resize handle under a resizable window, which under a dialog's buttons reads as a piece
// of a control cut off by the window's edge).
#include <QStringList>

class QWidget;

namespace tvtest {

// The visible controls of `window` that the rectangle of their parent cuts: partly inside it and
// partly out. A control wholly outside its parent (scrolled out of sight) is meant so, and so is
// the content of a scrolled view. One line each, naming the control, its place and its parent.
// A window smaller than its layout's minimum is named too: its controls are squeezed.
QStringList cutControls(const QWidget& window);

// Whether the user may resize the window: its minimum and maximum sizes differ.
bool userResizable(const QWidget& window);

}  // namespace tvtest
