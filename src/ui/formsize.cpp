#include "ui/formsize.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace tv {
namespace {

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
        // The window's layout has taken the request before its filters see it.
        if (watched == window_ && event->type() == QEvent::LayoutRequest) fit();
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
        const QSize size = mode_ == Mode::Hold ? fitted(floor_) : fitted(hinted().expandedTo(floor_));
        if (mode_ == Mode::Hold) floor_ = size;  // never shrinks
        if (window_->minimumSize() != size || window_->maximumSize() != size) window_->setFixedSize(size);
    }

    QWidget* window_;
    Mode mode_;
    QSize floor_;
};

void keepFormSize(QWidget* window, FormSize::Mode mode) {
    if (!window->layout()) {
        window->setFixedSize(window->size());
        return;
    }
    new FormSize(window, mode);
}

}  // namespace

void setFormSize(QWidget* window) { keepFormSize(window, FormSize::Mode::FollowHint); }

void holdFormSize(QWidget* window) { keepFormSize(window, FormSize::Mode::Hold); }

}  // namespace tv
