/*
 * Shows a frameless, always-on-top window with a decoded picture centred on a dark fill. The
 * constructor loads, sizes and centres the window, and paintEvent draws it.
 */
#include "app/splash.h"

#include "core/fileutil.h"
#include "core/picturecodec.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tv {

Splash::Splash(const QString& appPath)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    (void)decodePlainPictureFile(appFile(appPath, "dat/sp.kvg"), picture_);
    // When decoding fails, picture_ stays null and the window is neither sized nor moved.
    if (picture_.isNull()) return;
    // The window is the picture with a margin around it.
    resize(picture_.width() + 27, picture_.height() + 130);
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x1a, 0x2c));
    // Integer halving centres the picture: 27 extra pixels of width put it 13 pixels from the left
    // edge.
    p.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
}

}  // namespace tv
