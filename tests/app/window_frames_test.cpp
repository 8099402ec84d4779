// Every dialog and window the program builds (support/program_windows.h), as the program shows
// it: no control is cut by the edge of the window or of the control it lies in, also once the
// window's texts are long or change while it is up, and a dialog of a set form cannot be resized
// by the user (a window manager would draw its resize handle under the buttons). The same windows
// on a real screen with a window manager: tests/screen.
#include "support/program_windows.h"
#include "support/window_frames.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kLongName = QStringLiteral("A presentation whose name goes on and on past any width a dialog was laid out for");

TEST(WindowFrames, NoWindowCutsAControlAndADialogOfASetFormCannotBeResized) {
    QTemporaryDir dir;
    for (const tvtest::ProgramWindow& entry : tvtest::programWindows(dir.path(), kLongName)) {
        SCOPED_TRACE(entry.title);
        int looks = 0;
        entry.open([&](QWidget& w) {
            ++looks;
            EXPECT_EQ(w.windowTitle(), entry.title);
            EXPECT_EQ(tvtest::cutControls(w), QStringList()) << "at " << w.width() << "x" << w.height();
            EXPECT_EQ(tvtest::userResizable(w), entry.resizable);
        });
        EXPECT_GT(looks, 0);
    }
}

}  // namespace
