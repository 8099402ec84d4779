/*
 * Finds controls clipped by their window or parent widget, and tells whether a window can be
 * resized. cutControls first checks the window against its layout's minimum size, then every
 * visible child against its parent's rectangle, naming each with describe and rectText.
 */
#include "support/window_frames.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QWidget>

namespace tvtest {
namespace {

// The class name, followed by the object name in quotes when one is set, e.g. QPushButton "ok".
QString describe(const QWidget& w) {
    QString name = QString::fromLatin1(w.metaObject()->className());
    if (!w.objectName().isEmpty()) name += " \"" + w.objectName() + "\"";
    return name;
}

// Gives text such as (10,20 80x24).
QString rectText(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The content of a scroll area's viewport, which scrolling moves past its edges by design.
bool scrolledContent(const QWidget& parent) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
    return area && area->viewport() == &parent;
}

}  // namespace

QStringList cutControls(const QWidget& window) {
    QStringList cut;
    if (const QLayout* layout = window.layout()) {
        const QSize need = layout->totalMinimumSize();
        if (window.width() < need.width() || window.height() < need.height())
            cut << QStringLiteral("%1 is %2x%3, its layout needs %4x%5")
                       .arg(describe(window))
                       .arg(window.width())
                       .arg(window.height())
                       .arg(need.width())
                       .arg(need.height());
    }
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        // Separate windows and children hidden within this window are skipped.
        if (w->isWindow() || !w->isVisibleTo(&window)) continue;
        const QWidget* parent = w->parentWidget();
        if (!parent || scrolledContent(*parent)) continue;
        const QRect inside = parent->rect();
        const QRect place = w->geometry();
        // Empty, wholly inside and wholly outside geometries all pass; only a partial overlap
        // counts as cut.
        if (place.isEmpty() || inside.contains(place) || !inside.intersects(place)) continue;
        cut << describe(*w) + " " + rectText(place) + " in " + describe(*parent) + " " + rectText(inside);
    }
    return cut;
}

// A fixed-size window has equal minimum and maximum sizes.
bool userResizable(const QWidget& window) { return window.minimumSize() != window.maximumSize(); }

}  // namespace tvtest
