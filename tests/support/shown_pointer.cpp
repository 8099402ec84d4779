#include "support/shown_pointer.h"

// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace tvtest {

ShownPointer shownPointer(const QString& display) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return {};
    ShownPointer shown;
    int event = 0, error = 0;
    if (XFixesQueryExtension(d, &event, &error)) {
        if (XFixesCursorImage* c = XFixesGetCursorImage(d)) {
            shown.name = QString::fromLatin1(c->name ? c->name : "");
            shown.picture = QImage(c->width, c->height, QImage::Format_ARGB32);
            // One ARGB value in the low 32 bits of each long.
            for (int y = 0; y < c->height; ++y)
                for (int x = 0; x < c->width; ++x)
                    shown.picture.setPixel(x, y, QRgb(c->pixels[y * c->width + x] & 0xffffffffu));
            XFree(c);
        }
    }
    XCloseDisplay(d);
    return shown;
}

}  // namespace tvtest
