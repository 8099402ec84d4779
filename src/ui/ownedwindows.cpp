#include "ui/ownedwindows.h"

#include <QEvent>

namespace tv {
namespace {

const char* const kWatchName = "tvOwnedWindowsUsable";

// The windows under `widget`, looked for through its plain child widgets; a window's own windows
// follow it when it is enabled.
void enableOwnedWindows(QWidget* widget) {
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        if (!w->isWindow()) {
            enableOwnedWindows(w);
            continue;
        }
        // Menus and tips are popups of controls that are disabled with the window: not windows
        // the user answers. A window disabled on its own carries WA_ForceDisabled.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) continue;
        if (!w->isEnabled() && !w->testAttribute(Qt::WA_ForceDisabled)) w->setEnabled(true);
    }
}

class OwnedWindowsWatch : public QObject {
public:
    explicit OwnedWindowsWatch(QWidget* owner) : QObject(owner), owner_(owner) {
        setObjectName(QLatin1String(kWatchName));
        owner->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The owner hears of its change after its children have been disabled.
        if (watched == owner_ && event->type() == QEvent::EnabledChange && !owner_->isEnabled())
            enableOwnedWindows(owner_);
        return false;
    }

private:
    QWidget* owner_;
};

}  // namespace

void keepOwnedWindowsUsable(QWidget* owner) {
    if (!owner || owner->findChild<QObject*>(QLatin1String(kWatchName), Qt::FindDirectChildrenOnly)) return;
    new OwnedWindowsWatch(owner);
    if (!owner->isEnabled()) enableOwnedWindows(owner);
}

}  // namespace tv
