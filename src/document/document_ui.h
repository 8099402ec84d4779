#pragma once
// What the document's commands and the file codec need of the main window. The main window
// implements it; tests record the calls. Message boxes do not go through here: they use the
// program's message-box seam (platform/messagebox.h).
#include "document/model.h"

#include <QString>

namespace tv {

class DocumentUi {
public:
    virtual ~DocumentUi() = default;

    // Draws one pane onto the background, off-screen and screen pictures, in that order.
    virtual void drawPane(Pane pane) = 0;
    // The main repaint of the whole window.
    virtual void redrawScreen() = 0;
    // Lays out and repaints the window background at the main picture's current size.
    virtual void redrawBackground() = 0;

    // The Groups menu alone.
    virtual void setGroupsMenuVisible(bool visible) = 0;
    // The admin-only entries: the slide pop-up's Edit entry and its separator, and the Groups menu.
    virtual void setAdminMenusVisible(bool visible) = 0;

    // Has the office engine close the presentation shown in the bank.
    virtual void closeBankPresentation() = 0;

    // The please-wait window. updatePleaseWait lets pending events run and returns true once
    // the window's Cancel was pressed.
    virtual bool busyShown() const = 0;
    virtual void showPleaseWait() = 0;
    virtual bool updatePleaseWait(const QString& message, const QString& progress, int done, int total) = 0;
    virtual void hidePleaseWait() = 0;
};

}  // namespace tv
