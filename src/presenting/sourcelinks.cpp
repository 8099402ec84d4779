/*
 * Tracks which desktop windows a show opened for its source links, so that only those are found,
 * placed or closed. openLink either closes the link's own window or snapshots the windows present
 * and hands the address to the desktop. A later find or closeAll then adopts any matching window
 * that appeared since. After watchFromNow, any matching window absent at that moment counts as own
 * too.
 */
#include "presenting/sourcelinks.h"

#include "core/fileutil.h"
#include "platform/windowsearch.h"

namespace tv::presenting {

QString sourceWindowTitle(LinkType type, const QString& address) {
    switch (type) {
    case LinkType::Doc: return writerWindowTitle(getFileTitle(address));
    case LinkType::Xls: return calcWindowTitle(getFileTitle(address));
    case LinkType::Htm:
    // Web pages and empty links have no expected title, so callers get an empty string.
    case LinkType::None: return QString();
    }
    return QString();
}

bool SourceLinks::matches(LinkType type, const QString& fileTitle, const QString& title) const {
    switch (type) {
    case LinkType::Doc: return title == writerWindowTitle(fileTitle);
    case LinkType::Xls: return title == calcWindowTitle(fileTitle);
    // Any browser window matches a web link, whatever page it shows.
    case LinkType::Htm: return isBrowserWindowTitle(title);
    case LinkType::None: return false;
    }
    return false;
}

void SourceLinks::adoptNewWindows() {
    if (pending_.empty()) return;
    const auto now = desktop_.windows();
    // A request is dropped once a new matching window is adopted; all new matches in the pass are
    // adopted, and unmatched requests wait for the next call.
    for (auto it = pending_.begin(); it != pending_.end();) {
        bool adopted = false;
        for (const auto& w : now)
            if (!it->before.count(w.id) && matches(it->type, it->fileTitle, w.title)) {
                own_.insert(w.id);
                adopted = true;
            }
        it = adopted ? pending_.erase(it) : it + 1;
    }
}

void SourceLinks::watchFromNow() {
    watching_ = true;
    baseline_.clear();
    for (const auto& w : desktop_.windows()) baseline_.insert(w.id);
}

std::uint64_t SourceLinks::find(LinkType type, const QString& address) {
    if (type == LinkType::None) return 0;
    adoptNewWindows();
    const QString fileTitle = getFileTitle(address);
    for (const auto& w : desktop_.windows()) {
        if (!matches(type, fileTitle, w.title)) continue;
        // While watching, a matching window missing from the baseline becomes own even though no
        // request of ours opened it.
        if (watching_ && !baseline_.count(w.id)) own_.insert(w.id);
        if (own_.count(w.id)) return w.id;
    }
    return 0;
}

void SourceLinks::openLink(LinkType type, const QString& address, bool doOpen) {
    if (type == LinkType::None || address.isEmpty()) return;
    // A second call on an open link closes its window, so the call toggles.
    if (const std::uint64_t id = find(type, address)) {
        desktop_.close(id);
        own_.erase(id);
        return;
    }
    if (!doOpen) return;
    Pending p;
    p.type = type;
    p.fileTitle = getFileTitle(address);
    // Snapshot before opening, so the handler's window is recognised as new.
    for (const auto& w : desktop_.windows()) p.before.insert(w.id);
    pending_.push_back(p);
    desktop_.open(address, getFolderPath(address));
}

void SourceLinks::closeAll() {
    adoptNewWindows();
    // Only own windows still on the desktop are asked to close; pending requests are dropped, so
    // windows appearing afterwards stay.
    for (const auto& w : desktop_.windows())
        if (own_.count(w.id)) desktop_.close(w.id);
    own_.clear();
    pending_.clear();
}

}  // namespace tv::presenting
