#include "workspace/caption.h"

#include "core/numeric.h"
#include "powerpoint/bankitem.h"

namespace tv::workspace {

QString captionText(const QString& itemName) { return bankCaption(itemName); }

gdi::Rect captionRect(float left, float top, float width, float height) {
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
    setCaptionFont(ws.picMain.text);
    for (gdi::Surface* s : {&ws.picOffscreen, &ws.picBackground}) {
        s->text.fontName = ws.picMain.text.fontName;
        s->text.colour = ws.picMain.text.colour;
        s->text.bold = ws.picMain.text.bold;
        s->text.pointSize = ws.picMain.text.pointSize;
    }
    gdi::TextStyle style = target.text;
    setCaptionFont(style);
    gdi::Rect rect = captionRect(left, top, width, height);
    gdi::drawText(target.image, captionText(text), rect, gdi::dt::Left | gdi::dt::NoPrefix, style);
}

}  // namespace tv::workspace
