#include "ui/formsize.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tv {
namespace {

// What a window manager's frame takes around a window before the window is shown and its frame
// known: a title bar and borders.
constexpr QSize kFrameAllowance(16, 48);

// The most `window` may take: the room the screen it opens on leaves to windows (less panels),
// less its frame. A window never outgrows the screen, whatever its layout asks for; a line
// that may be long (a name, a path) is kept within bounds by its own widget (elidedlabel.h), so
// this bound is a guard.
QSize screenRoom(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (!window->isVisible() || (frame.width() <= 0 && frame.height() <= 0)) frame = kFrameAllowance;
    return (screen->availableGeometry().size() - frame).expandedTo(QSize(1, 1));
}

// Keeps a laid-out window at a fixed size that fits its layout, refitted whenever the layout
// asks for another size (a text, a font or a control shown or hidden).
class FormSize final : public QObject {
public:
    enum class Mode { FollowHint, Hold };

    FormSize(QWidget* window, Mode mode) : QObject(window), window_(window), mode_(mode) {
        floor_ = window->minimumSize();
        if (window->testAttribute(Qt::WA_Resized)) floor_ = floor_.expandedTo(window->size());
        // The window's minimum and maximum are set here alone.
        window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        if (mode == Mode::Hold) floor_ = floor_.expandedTo(hinted());
        window->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window's layout has taken the request before its filters see it. Shown, the window
        // is on the screen it opens on, with its frame.
        if (watched == window_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) fit();
        return false;
    }

private:
    // `size` grown to what the layout needs: its minimum, and the height its width needs.
    QSize fitted(QSize size) const {
        QLayout* layout = window_->layout();
        size = size.expandedTo(layout->totalMinimumSize());
        if (layout->hasHeightForWidth()) size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
        return size;
    }
    // What the layout asks for.
    QSize hinted() const { return fitted(window_->layout()->totalSizeHint()); }
    void fit() {
        if (!window_->layout()) return;
        const QSize wanted = mode_ == Mode::Hold ? fitted(floor_) : fitted(hinted().expandedTo(floor_));
        const QSize size = wanted.boundedTo(screenRoom(window_));
        if (mode_ == Mode::Hold) floor_ = size;  // never shrinks
        if (window_->minimumSize() != size || window_->maximumSize() != size) window_->setFixedSize(size);
    }

    QWidget* window_;
    Mode mode_;
    QSize floor_;
};

void keepFormSize(QWidget* window, FormSize::Mode mode) {
    if (!window->layout()) {
        window->setFixedSize(window->size().boundedTo(screenRoom(window)));
        return;
    }
    new FormSize(window, mode);
}

}  // namespace

void setFormSize(QWidget* window) { keepFormSize(window, FormSize::Mode::FollowHint); }

void holdFormSize(QWidget* window) { keepFormSize(window, FormSize::Mode::Hold); }

}  // namespace tv
