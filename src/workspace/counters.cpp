#include "workspace/counters.h"

#include "core/numeric.h"
#include "workspace/background.h"
#include "workspace/hotspots.h"

#include <limits>

namespace tv::workspace {

std::optional<QString> pageCounterText(int offset, int count, int slotsPerPage) {
    if (count <= 0) return QString();
    const qint64 last64 = qint64(slotsPerPage) + offset;
    if (last64 > std::numeric_limits<qint16>::max() || last64 < std::numeric_limits<qint16>::min()) return std::nullopt;
    const int last = std::min<int>(int(last64), count);
    return QStringLiteral("%1-%2 of %3").arg(offset + 1).arg(last).arg(count);
}

gdi::ColorRef counterBackColour(const QImage& piece0) {
    if (piece0.isNull()) return 0;
    return gdi::fromQRgb(piece0.pixel(piece0.width() - 1, piece0.height() - 1));
}

void drawPageCounter(QImage& dst, gdi::TextStyle& text, const PanelRect& rect, const QImage& piece0,
                     const QString& counterText) {
    text.bold = false;
    text.fontName = QStringLiteral("Arial");
    text.pointSize = 8;
    text.colour = 0x00ffffff;

    const auto nearest = [](double v) { return clampToInt(v); };
    const int x = nearest(rect.left), y = nearest(rect.top), w = nearest(rect.width), h = nearest(rect.height);
    if (w < 1 || h < 1 || piece0.isNull()) return;
    const QImage source = gdi::asPicture(piece0);
    gdi::stretchBlt(dst, x, y, w, h, source, source.width() - 1, source.height() - 1, 1, 1);
    if (counterText.isEmpty()) return;
    // The text's box is the fill's own: no pixel of it falls outside the fill.
    gdi::Rect box{x, y, x + w, y + h};
    gdi::drawText(dst, counterText, box, gdi::dt::Center | gdi::dt::WordBreak, text);
}

PanelRect bankCounterRect(const WindowLayout& layout) {
    // A tab of the panel's colour that rises from the bank panel's top edge into the row of the
    // caption and the title, just left of the title's text. Its bottom stays above the first
    // row of slots whatever the grid: the slots' rings start at least 39 pixels down (the panel's
    // top at 26, 10 more, a gap of at least 7 less a ring of 4).
    gdi::TextStyle title;
    setTitleFont(title);
    QImage none;
    gdi::Rect measured{0, 0, 100000, 0};
    gdi::drawText(none, kBankTitle, measured, gdi::dt::CalcRect | gdi::dt::SingleLine, title);
    const float titleLeft = float(layout.bankTitle.right - measured.width());
    // Room on its right for the forward pager.
    constexpr float kGap = 12 + kPagerButtonSize + kPagerButtonGap;
    return {titleLeft - kGap - kCounterWidth, 9, kCounterWidth, kCounterHeight};
}

PanelRect showCounterRect(const WindowLayout&) {
    // The show grid places its own counter.
    return {};
}

}  // namespace tv::workspace
