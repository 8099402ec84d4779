#pragma once
// The pointer as an X display shows it, read through XFixes: what a user sees move with the mouse.
#include <QImage>
#include <QString>

namespace tvtest {

// The pointer shown now: the name its cursor was loaded under (empty for a cursor without one)
// and its picture; a null picture when it cannot be read. Two readings show the same pointer when
// both are equal.
struct ShownPointer {
    QString name;
    QImage picture;
    bool operator==(const ShownPointer&) const = default;
};
ShownPointer shownPointer(const QString& display);

}  // namespace tvtest
