#pragma once
// The slide editor's office window: opened where the caller says, under the caller's caption.
//
// Measured with LibreOffice 7.4 (gen VCL) under openbox: a new Impress window opens where the
// last one closed, as the profile remembers it (after a show, on the audience's monitor,
// maximized there); the place given on loading ("PosSize") is ignored. Its caption follows the
// document's title (the file's name) unless the frame is given a title of its own, which then
// stays through edits; a document loaded visible is mapped under the file's name before any
// title can be given, one loaded hidden is mapped only when its window is made visible. The
// window's position is that of its client area (static gravity): a window manager's frame lies
// around it.
#include "platform/office/show_office.h"
#include "platform/office/lo/uno_util.h"

#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace tv::office::lo {

// Makes the next Impress window of the office open at `place` (client area, screen coordinates),
// neither maximized nor minimized. Throws the office's exception when its settings refuse it.
void openNextImpressWindowAt(const Reference<css::uno::XComponentContext>& ctx, const QRect& place);

// Shows the frame of a document loaded hidden, under the caption of `window` from its first
// frame on screen (an empty caption leaves the office's own), and at its place. The place is asked
// for again once the window shows: a window manager places a window as it maps, and the request
// after that is the one it honours. The window comes to the front with the keyboard focus.
void showEditorWindow(const Reference<frame::XFrame>& frame, const EditorWindow& window);

}  // namespace tv::office::lo
