#pragma once
// Every message box and modal dialog raised by the program goes through this seam.
// The program shows a QMessageBox; tests install a scripted implementation that answers
// from a list and records every box it was shown.
#include <QString>
#include <functional>

namespace tv {

enum class MsgIcon { None, Critical, Question, Warning, Information };
enum class MsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// What sits under a modal box: the main picture freezes its image while a box is up.
class ModalSurface {
public:
    virtual ~ModalSurface() = default;
    virtual void freeze() = 0;    // keep the current picture on screen without program drawing
    virtual void unfreeze() = 0;  // drop the frozen picture; the program paints again
};

// Whether Esc and the window's close end a box: only a box with Cancel, or with OK alone. A Yes/No
// (or Abort/Retry/Ignore) box stays until one of its buttons is chosen, as no answer can be taken
// for the user there: No may throw work away.
bool dismissable(MsgButtons buttons);

// The answer of a box ended without one of its buttons: Esc or the window's close on a dismissable
// box, or its event loop ended under it (the program is ending): Cancel where the box has Cancel,
// OK for OK alone; No for Yes and No and Abort for Abort, Retry and Ignore, which only a program
// that ends under the box gives. Never an answer that goes ahead with something.
MsgAnswer escapeAnswer(MsgButtons buttons);

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MsgAnswer show(const MessageRequest& request) = 0;
};

// The boxes in use: a QMessageBox implementation unless a test installed its own.
MessageBoxes& messageBoxes();
void setMessageBoxes(MessageBoxes* boxes);  // nullptr restores the default

// The surface that beginModal/endModal freeze; none by default.
void setModalSurface(ModalSurface* surface);
// Called by beginModal and endModal before anything else (the workspace clears its quick preview).
void setModalHook(std::function<void()> hook);

// Bracket a message box or modal dialog raised over the main window. They do not nest:
// an inner endModal ends the frozen state of an outer beginModal.
void beginModal();
void endModal();

// Whether a box of showMessage is open now (boxes may nest: a box's event loop can raise another).
bool messageBoxOpen();
// Called as a box of showMessage opens (true, before its beginModal) and once it has closed (false,
// after its endModal): for a window that comes up by itself and must never stand over a box.
void setMessageBoxWatch(std::function<void(bool opening)> watch);

// beginModal, the box, endModal.
MsgAnswer showMessage(const MessageRequest& request);
MsgAnswer showMessage(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok);

}  // namespace tv
