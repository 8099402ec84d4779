// The keyboard on the main picture: the key flags, Esc and Delete, and the Qt key translation.
#include "workspace/picturekeys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace tv::workspace;

// Counts each call to cancelImport and removeShowSelection, so the tests can check how often Esc
// and Delete reached the host without any import or removal taking place.
class KeysHost : public PictureKeysHost {
public:
    int cancels = 0;
    int removals = 0;
    void cancelImport() override { ++cancels; }
    void removeShowSelection() override { ++removals; }
};

// One key event for PictureKeys: down chooses keyDown or keyUp, and shift is the modifier mask
// (kShiftBit, kCtrlBit, kAltBit, OR-ed together) passed with the key code.
struct Press {
    bool down;
    int keyCode;
    int shift;
};

// A named run of key events, the shift, ctrl and esc flags the workspace must hold after it, and
// how many import cancels the host must have seen.
struct FlagCase {
    const char* name;
    std::vector<Press> presses;
    bool shift, ctrl, esc;
    int cancels;
};

class KeyFlags : public ::testing::TestWithParam<FlagCase> {};

// Each case starts from a new Workspace, so every flag begins false, and it replays the presses in
// order. None of the runs presses Delete, so the host must see no removal.
TEST_P(KeyFlags, AfterTheseKeys) {
    const FlagCase& c = GetParam();
    Workspace ws;
    KeysHost host;
    PictureKeys keys(ws, host);
    for (const Press& p : c.presses) {
        if (p.down)
            keys.keyDown(p.keyCode, p.shift);
        else
            keys.keyUp(p.keyCode, p.shift);
    }
    EXPECT_EQ(ws.shiftDown, c.shift);
    EXPECT_EQ(ws.ctrlDown, c.ctrl);
    EXPECT_EQ(ws.escDown, c.esc);
    EXPECT_EQ(host.cancels, c.cancels);
    EXPECT_EQ(host.removals, 0);
}

// Examples: Ctrl down, then Shift down with both bits, clears both flags. Shift with Alt sets
// nothing. Esc cancels the import once, and a later key clears esc but leaves the count at 1. The
// release of any key clears all three flags. The lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFlags,
    ::testing::Values(
        FlagCase{"ShiftAlone", {{true, kKeyShift, kShiftBit}}, true, false, false, 0},
        FlagCase{"CtrlAlone", {{true, kKeyCtrl, kCtrlBit}}, false, true, false, 0},
        FlagCase{"CtrlThenShiftClearsBoth", {{true, kKeyCtrl, kCtrlBit}, {true, kKeyShift, kShiftBit | kCtrlBit}},
                 false, false, false, 0},
        FlagCase{"ShiftHeldWithLetter", {{true, kKeyShift, kShiftBit}, {true, 'A', kShiftBit}}, true, false, false, 0},
        FlagCase{"AltShiftIsNoShift", {{true, kKeyShift, kShiftBit | kAltBit}}, false, false, false, 0},
        FlagCase{"OtherKeyClearsCtrl", {{true, kKeyCtrl, kCtrlBit}, {true, 'C', kCtrlBit}}, false, false, false, 0},
        FlagCase{"EscSetsAndCancelsImport", {{true, kKeyEsc, 0}}, false, false, true, 1},
        FlagCase{"OtherKeyClearsEscOnly", {{true, kKeyEsc, 0}, {true, 'X', 0}}, false, false, false, 1},
        FlagCase{"ReleaseOfAnyKeyClearsAll", {{true, kKeyShift, kShiftBit}, {false, 'Q', 0}}, false, false, false, 0},
        FlagCase{"ReleaseClearsCtrlAndEsc", {{true, kKeyEsc, 0}, {true, kKeyCtrl, kCtrlBit}, {false, kKeyEsc, 0}},
                 false, false, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The show pane's slide count, the slots flagged in the show and in the bank, the key pressed, and
// how many removeShowSelection calls must follow.
struct DeleteCase {
    const char* name;
    int showCount;
    std::vector<int> showSelected;
    std::vector<int> bankSelected;
    int keyCode;
    int removals;
};

class DeleteKey : public ::testing::TestWithParam<DeleteCase> {};

// allocateModel runs before any flag is set, so the selection arrays exist when they are written.
// The bank always holds 5 slides here, so its flags are within its count.
TEST_P(DeleteKey, RemovesOnlyAShowSelection) {
    const DeleteCase& c = GetParam();
    tv::DocumentState doc;
    tv::allocateModel(doc);
    doc.show.pane.count = c.showCount;
    doc.bank.pane.count = 5;
    for (int i : c.showSelected) doc.show.selected[i] = true;
    for (int i : c.bankSelected) doc.bank.selected[i] = true;
    Workspace ws;
    ws.controlsEnabled = false;  // the keys do not look at the gate
    KeysHost host;
    PictureKeys keys(ws, host);
    keys.setDocument(&doc);
    keys.keyDown(c.keyCode, 0);
    EXPECT_EQ(host.removals, c.removals);
}

// A flag on slot 6 of a 6-slide show counts, but a flag on slot 4 of a 3-slide show does not. A
// bank-only selection removes nothing, and key code 8 (Backspace in the Qt table below) removes
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteKey,
                         ::testing::Values(DeleteCase{"ShowSelection", 6, {4}, {}, kKeyDelete, 1},
                                           DeleteCase{"LastShowSlide", 6, {6}, {2}, kKeyDelete, 1},
                                           DeleteCase{"OnlyBankSelected", 6, {}, {1, 2}, kKeyDelete, 0},
                                           DeleteCase{"FlagPastTheCount", 3, {4}, {}, kKeyDelete, 0},
                                           DeleteCase{"NothingSelected", 6, {}, {}, kKeyDelete, 0},
                                           DeleteCase{"BackspaceIsNotDelete", 6, {4}, {}, 8, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// No setDocument call is made, so Delete has no selection to consult and the host is never asked
// to remove anything.
TEST(DeleteKeyNoDocument, DoesNothing) {
    Workspace ws;
    KeysHost host;
    PictureKeys keys(ws, host);
    keys.keyDown(kKeyDelete, 0);
    EXPECT_EQ(host.removals, 0);
}

// A Qt key and its modifiers, paired with the KeyEvent that fromQt must give: a key code and a
// modifier mask.
struct QtCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    KeyEvent expected;
};

// Letters and digits keep their ASCII codes, F1..F12 become 112..123, and Shift, Control, Escape
// and Delete become 16, 17, 27 and 46. Shift, Ctrl and Alt give the bits 1, 2 and 4. The keypad
// modifier adds nothing, and a key with no mapping, such as Eacute, gives {0, 0}.
TEST(FromQt, KeyCodesAndShiftBits) {
    const QtCase cases[] = {
        {Qt::Key_Shift, Qt::ShiftModifier, {16, 1}},
        {Qt::Key_Control, Qt::ControlModifier, {17, 2}},
        {Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, {16, 3}},
        {Qt::Key_Escape, Qt::NoModifier, {27, 0}},
        {Qt::Key_Delete, Qt::AltModifier, {46, 4}},
        {Qt::Key_A, Qt::NoModifier, {65, 0}},
        {Qt::Key_Z, Qt::ShiftModifier, {90, 1}},
        {Qt::Key_0, Qt::NoModifier, {48, 0}},
        {Qt::Key_9, Qt::NoModifier, {57, 0}},
        {Qt::Key_F1, Qt::NoModifier, {112, 0}},
        {Qt::Key_F12, Qt::NoModifier, {123, 0}},
        {Qt::Key_Enter, Qt::KeypadModifier, {13, 0}},
        {Qt::Key_Left, Qt::NoModifier, {37, 0}},
        {Qt::Key_PageDown, Qt::NoModifier, {34, 0}},
        {Qt::Key_Backspace, Qt::NoModifier, {8, 0}},
        {Qt::Key_Eacute, Qt::NoModifier, {0, 0}},
    };
    for (const QtCase& c : cases) {
        // Tags each failure with the Qt key value, so the failing row of the table can be found.
        SCOPED_TRACE(c.qtKey);
        EXPECT_EQ(fromQt(c.qtKey, c.modifiers), c.expected);
    }
}

}  // namespace
