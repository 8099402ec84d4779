#pragma once
// Which commands the user may reach for the custom presentation that is open, and whether the
// screens are masked. The rules are pure: accessLevel() says what to enable, the main window
// applies it to its menus and toolbar, and MaskWindows covers the monitors.
#include "document/model.h"
#include "platform/screens.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace tv {

struct AccessLevel {
    // Shown only with admin access: Edit on the slide pop-up menu with its separator, the
    // Groups menu.
    bool adminEntriesVisible = false;
    bool playBankEnabled = false;   // toolbar button 13
    bool playShowEnabled = false;   // toolbar button 14
    bool printEnabled = false;      // File > Print and toolbar button 5
    bool saveEmailNewEnabled = false;  // toolbar buttons 1, 3, 4
    bool saveAsEnabled = false;
    bool exportEnabled = false;
    bool sendToEnabled = false;
    bool fileNewEnabled = false;
    bool groupsEnabled = false;
    // The screens are to be masked: a lock flag is set and the user has no admin access.
    bool mask = false;
    // The masks may come down: no lock applies (or admin access) and the show's slides are of
    // one presentation. Neither flag set: the masks stay as they are.
    bool unmask = false;
    bool operator==(const AccessLevel&) const = default;
};

AccessLevel accessLevel(const DocumentState& state);

// One command of the menus or the toolbar and whether it may be chosen: menu entries by their
// object name, toolbar buttons by their key.
struct CommandState {
    const char* name;
    bool enabled;
};
// Every command whose state follows the document: the access level, the slides in the two panes,
// the selections and the print lock; commands whose work is not built are listed disabled. The
// window applies the whole list after each change of access and each drawing of a pane. (File >
// Save follows the engine's saved state and is set by the show's drawing; the import commands
// follow the library tree.)
std::vector<CommandState> commandStates(const DocumentState& state);

// One blank, frameless, topmost window per monitor, slot i over monitor i (slot 1 the primary
// monitor). At most five monitors are masked, and never more slots than there are monitors.
class MaskWindows {
public:
    static constexpr int kMaxMasks = 5;
    // `monitors` as enumerateMonitors() gives it (index 0 empty); `mainWindow` is kept above the
    // masks and gets the focus back when a mask is clicked.
    MaskWindows(std::vector<MonitorInfo> monitors, QWidget* mainWindow);
    ~MaskWindows();

    bool shown() const;  // the marker of the masked state: mask 1 is visible
    void show();         // does nothing when already shown
    void hide();         // unloads every mask and lets the main window be an ordinary window again
    int slotCount() const;           // masks that show() would put up
    QRect slotGeometry(int slot) const;  // monitor rectangle of a slot (1-based)
    QWidget* mask(int slot) const;   // the window of a shown slot, or nullptr

private:
    std::vector<MonitorInfo> monitors_;
    QWidget* main_;
    std::vector<std::unique_ptr<QWidget>> masks_;  // 0..slotCount, index 0 unused
};

// Applies the masking part of an AccessLevel.
void applyMasking(const AccessLevel& level, MaskWindows& masks);

}  // namespace tv
