/*
 * Builds and draws the bank's caption: the item name from bankCaption, cut with an ellipsis to the
 * room the bank panel leaves, and drawn over the frame so that repeated redraws look the same.
 * bankCaptionRect and drawBankCaption both go through bankCaptionPlace, so the area measured and
 * the area drawn agree. captionRoomRight narrows that room against the page counter with its back
 * pager and against the bank title's text. It measures the title in the same font that
 * setTitleFont gives the title when it is drawn.
 */
#include "workspace/caption.h"

#include "core/numeric.h"
#include "powerpoint/bankitem.h"
#include "workspace/background.h"
#include "workspace/hotspots.h"

#include <QImage>
#include <QRectF>
#include <algorithm>

namespace tv::workspace {

QString captionText(const QString& itemName) { return bankCaption(itemName); }

gdi::Rect captionRect(float left, float top, float width, float height) {
    // clampToInt rounds: left 20, top 26, width 300, height 20 give {10, 10, 320, 46}.
    const auto nearest = [](double v) { return clampToInt(v); };
    return {nearest(double(left - 10.0f)), 10, nearest(double(left + width)), nearest(double(top + height))};
}

void setCaptionFont(gdi::TextStyle& text) {
    text.fontName = QStringLiteral("Arial");
    text.pointSize = 10;
    text.bold = false;
    text.colour = 0;
}

void drawCaption(Workspace& ws, gdi::Surface& target, const QString& text, float left, float top, float width,
                 float height) {
    // The font goes onto all three pictures, whichever one is the target, so they carry the same
    // text state afterwards.
    setCaptionFont(ws.picMain.text);
    for (gdi::Surface* s : {&ws.picOffscreen, &ws.picBackground}) {
        s->text.fontName = ws.picMain.text.fontName;
        s->text.colour = ws.picMain.text.colour;
        s->text.bold = ws.picMain.text.bold;
        s->text.pointSize = ws.picMain.text.pointSize;
    }
    // A copy: the caption is measured and drawn with this style, and target.text gets no further
    // change here.
    gdi::TextStyle style = target.text;
    setCaptionFont(style);
    gdi::Rect rect = captionRect(left, top, width, height);
    // The text is cut to the rectangle's width, measured in the same style it is drawn with.
    const QString shown = gdi::elidedText(captionText(text), rect.width(), style);
    gdi::drawTextOver(target.image, ws.picFrame.image, shown, rect, gdi::dt::Left | gdi::dt::NoPrefix, style);
}

namespace {

// Where the bank's caption goes: left and top of the bank panel, as wide as its room, 20 high.
QRectF bankCaptionPlace(const Workspace& ws) {
    const PanelRect& panel = ws.panelRects[kBankPanel];
    // The counter or the title can leave less than nothing; the width is then held at 0.
    const float room = captionRoomRight(ws, panel.left + panel.width) - panel.left;
    return QRectF(panel.left, panel.top, std::max(0.0f, room), 20);
}

}  // namespace

gdi::Rect bankCaptionRect(const Workspace& ws) {
    const QRectF p = bankCaptionPlace(ws);
    return captionRect(float(p.left()), float(p.top()), float(p.width()), float(p.height()));
}

void drawBankCaption(Workspace& ws, gdi::Surface& target, const QString& itemName) {
    const QRectF p = bankCaptionPlace(ws);
    drawCaption(ws, target, itemName, float(p.left()), float(p.top()), float(p.width()), float(p.height()));
}

float captionRoomRight(const Workspace& ws, float panelRight) {
    // A little air between the caption and whatever follows it on its line.
    constexpr float kAir = 6;
    float right = panelRight;
    const PanelRect& counter = ws.buttonRects[kBankCounterHotSpot];
    if (counter.width > 0 && counter.height > 0)
        right = std::min(right, counter.left - kPagerButtonGap - kPagerButtonSize - kAir);
    gdi::TextStyle title;
    setTitleFont(title);
    QImage none;
    // A very wide box and a null image: CalcRect with SingleLine only measures the title's width
    // and draws nothing.
    gdi::Rect measured{0, 0, 100000, 0};
    gdi::drawText(none, kBankTitle, measured, gdi::dt::CalcRect | gdi::dt::SingleLine, title);
    const gdi::Rect& titleRect = ws.layout().bankTitle;
    // The title is right-aligned, so its text starts at its right edge less its measured width; an
    // empty title rectangle leaves the room as it was.
    if (titleRect.right > titleRect.left) right = std::min(right, float(titleRect.right - measured.width()) - kAir);
    return right;
}

}  // namespace tv::workspace
