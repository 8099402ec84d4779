#pragma once
// The source document of a slide during a show: the word-processor document, spreadsheet or web
// page a capture slide links to. It is opened through the desktop's own handler, its window is
// found by title, kept on the show's monitor while its slide is shown, and closed again.
//
// Only windows the show opened itself are ever found, placed or closed: a window that matches a
// title and was there before the show asked for it belongs to the user and is left alone. A
// window counts as the show's own when it appears after the show asked for its document.
#include "presenting/consolemodel.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <set>
#include <vector>

namespace tv::presenting {

// The desktop as the links see it (the X11 window layer and xdg-open in the program).
class SourceDesktop {
public:
    struct Window {
        std::uint64_t id = 0;
        QString title;
    };
    virtual ~SourceDesktop() = default;
    virtual std::vector<Window> windows() = 0;
    virtual void close(std::uint64_t id) = 0;
    virtual void placeOnTop(std::uint64_t id, const QRect& area) = 0;
    // Hands the address to the desktop's handler, in the folder given (may be empty).
    virtual void open(const QString& address, const QString& folder) = 0;
};

// The title of the window a source link's document gets ("" for a web page).
QString sourceWindowTitle(LinkType type, const QString& address);

class SourceLinks {
public:
    explicit SourceLinks(SourceDesktop& desktop) : desktop_(desktop) {}

    // From now on, a matching window that was not there now counts as the show's own too (the
    // show window's own links open their documents through the office, not through here).
    void watchFromNow();
    // Finds the show's own window of the link: by its title for a document, the first browser
    // window for a web page. 0 when none.
    std::uint64_t find(LinkType type, const QString& address);
    // Closes the link's window when it is open; otherwise, when `doOpen`, opens the link.
    void openLink(LinkType type, const QString& address, bool doOpen);
    // Keeps a found window over `area`, above the others.
    void place(std::uint64_t id, const QRect& area) { desktop_.placeOnTop(id, area); }
    // Asks every window the show opened to close (when the show ends).
    void closeAll();

private:
    bool matches(LinkType type, const QString& fileTitle, const QString& title) const;
    void adoptNewWindows();

    SourceDesktop& desktop_;
    // Windows that were there before the show asked for a document, and the show's own.
    struct Pending {
        LinkType type = LinkType::None;
        QString fileTitle;
        std::set<std::uint64_t> before;
    };
    std::vector<Pending> pending_;
    std::set<std::uint64_t> own_;
    bool watching_ = false;
    std::set<std::uint64_t> baseline_;
};

}  // namespace tv::presenting
