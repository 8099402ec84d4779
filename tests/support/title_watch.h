#pragma once
// The titles windows carry on screen, from the moment each is first mapped: a test watches the
// top-level windows a display gets while it watches, and for each the titles (_NET_WM_NAME, or
// WM_NAME) it carried while mapped, in their order. A window's title is read as its map and
// each change of its name properties come in from the server, in the server's order, on a
// connection and a thread of the watch's own, so the program watched runs on meanwhile.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace tvtest {

class TitleWatch {
public:
    explicit TitleWatch(const QString& display);
    ~TitleWatch();
    TitleWatch(const TitleWatch&) = delete;
    TitleWatch& operator=(const TitleWatch&) = delete;

    // The display was opened and the watch runs.
    bool connected() const;

    struct Window {
        std::uint64_t id = 0;
        qint64 pid = 0;       // the process the window names (_NET_WM_PID), 0 when none
        QStringList titles;   // while mapped, from its first map on; a title repeated is kept once
    };
    // Ends the watch (at once, when it runs) and says what was seen of the windows created while it
    // ran and mapped at least once (override-redirect windows, such as menus and tips, are not
    // top-level windows a window manager shows, and are left out).
    std::vector<Window> stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tvtest
