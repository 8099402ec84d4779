/*
 * Paints a plain-text label's text elided in its middle to the current width, and bounds the width
 * it asks for. setText keeps the whole text as the tooltip, paintEvent draws shownText inside the
 * contents less the margin on each side, and the size hints cap width at counts of average
 * characters.
 */
#include "ui/elidedlabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace tv {
namespace {

// Width of the minimum hint in average characters, well below kHintCharacters.
constexpr int kMinimumCharacters = 12;

}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setText(text);
}

void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    setToolTip(text);
}

QString ElidedLabel::shownText() const {
    // The margin comes off both sides; room below zero is clamped to 0 when eliding.
    const int room = contentsRect().width() - 2 * margin();
    QStringList lines = text().split(QLatin1Char('\n'));
    // Each line is elided on its own, since elidedText works on a single line.
    for (QString& line : lines) line = fontMetrics().elidedText(line, Qt::ElideMiddle, std::max(room, 0));
    return lines.join(QLatin1Char('\n'));
}

QSize ElidedLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    const QMargins m = contentsMargins();
    const int most = kHintCharacters * fontMetrics().averageCharWidth() + m.left() + m.right() + 2 * margin();
    // Only shrinks the hint: a short text keeps its own width.
    hint.setWidth(std::min(hint.width(), most));
    return hint;
}

QSize ElidedLabel::minimumSizeHint() const {
    QSize hint = sizeHint();
    const QMargins m = contentsMargins();
    const int least = kMinimumCharacters * fontMetrics().averageCharWidth() + m.left() + m.right() + 2 * margin();
    hint.setWidth(std::min(hint.width(), least));
    return hint;
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

}  // namespace tv
