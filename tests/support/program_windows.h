#pragma once
// Every dialog and window the program builds, as the program shows it, in one table: the suites
// that look at the windows (their controls on the offscreen platform, their frames on a real
// screen with a window manager) go through the same windows. The presenter console, the capture
// windows and the main window are looked at in their own suites, with the fixtures they need; the
// splash is a picture with no controls. A new window joins the table.
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace tvtest {

// Sees a window while it is up.
using Look = std::function<void(QWidget&)>;

struct ProgramWindow {
    const char* title;
    bool resizable;  // meant to be resized by the user
    // Builds the window and shows it as the program does (a modal one as the program asks its
    // question); `look` sees it while it is up, again after a change the window goes through
    // while it is up. Closes it.
    std::function<void(const Look&)> open;
};

// The program's windows. Each line that shows a text from outside the program (a presentation's
// or a folder's name, a file's path, a person's name, a line of the please-wait window) shows
// `outsideText` in it; `folder` is an existing folder to stand for the library's root.
std::vector<ProgramWindow> programWindows(const QString& folder, const QString& outsideText);

}  // namespace tvtest
