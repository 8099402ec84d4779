#pragma once
// The keyboard on the main picture: the two key handlers keep the workspace's key flags
// (shiftDown, ctrlDown, escDown) that the mouse handlers and long operations read, Esc cancels a
// running import, and Delete removes the selected show slides. The key handlers of the bank's
// scroll bar forward to these. Neither handler tests controlsEnabled.
//
// Key codes and the Shift argument are those of the window system's key events as the workspace
// counts them: 16 Shift, 17 Ctrl, 27 Esc, 46 Delete; Shift argument bits 1 Shift, 2 Ctrl, 4 Alt.
// fromQt() turns a Qt key event's key and modifiers into them.
#include "document/model.h"
#include "workspace/workspace.h"

#include <Qt>

namespace tv::workspace {

constexpr int kKeyShift = 16;
constexpr int kKeyCtrl = 17;
constexpr int kKeyEsc = 27;
constexpr int kKeyDelete = 46;

constexpr int kShiftBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kAltBit = 4;

struct KeyEvent {
    int keyCode = 0;  // 0 for a key the workspace has no code for
    int shift = 0;    // kShiftBit | kCtrlBit | kAltBit
    bool operator==(const KeyEvent&) const = default;
};

// The key code and Shift argument of a Qt key event: Shift, Ctrl, Alt, Esc, Delete, Return,
// Space, Back, Tab, the arrows, Page Up and Down, Home, End, Insert, F1 to F12, letters A to Z
// (their capital's code) and digits 0 to 9 as the window system numbers them; any other key 0.
KeyEvent fromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// What the keys ask of the main window.
class PictureKeysHost {
public:
    virtual ~PictureKeysHost() = default;
    // Esc: the running import of documents stops (importCancelled := true; the import and open
    // operations that poll it clear it).
    virtual void cancelImport() = 0;
    // Delete with show slides selected: popupSlideOffset := 0, popupSource := "show", and the
    // selected show slides are removed (ShowRemover::removeSlides("show", 0)).
    virtual void removeShowSelection() = 0;
};

class PictureKeys {
public:
    PictureKeys(Workspace& workspace, PictureKeysHost& host) : ws_(workspace), host_(host) {}

    // The show's selection flags the Delete key reads; without a document Delete does nothing.
    void setDocument(const DocumentState* document) { document_ = document; }

    // picMain_KeyDown and picMain_KeyUp.
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);

private:
    bool anyShowSlideSelected() const;

    Workspace& ws_;
    PictureKeysHost& host_;
    const DocumentState* document_ = nullptr;
};

}  // namespace tv::workspace
