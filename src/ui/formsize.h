#pragma once
// The size of the program's dialogs: each is laid out for its controls and is not resized by the
// user. A window manager draws a resize handle under a window the user may resize (openbox a strip
// with a grip at each end, below the client area); under a dialog's buttons it reads as a piece
// of a control cut off by the window's edge. A window the user cannot resize gets none.
class QWidget;

namespace tv {

// Fixes `window` at its size, once its controls are in place. Laid out, it takes the size its
// layout asks for and follows it as its contents change, never smaller than the size it was given
// (resize) or its own minimum, so no control is cut by its edge; without a layout, the size it
// has now. Never larger than the screen the window opens on leaves it, its frame included.
void setFormSize(QWidget* window);

// The same for a window that keeps one size while its texts change: the size it has at this
// call, grown only when its layout needs more.
void holdFormSize(QWidget* window);

}  // namespace tv
