#include "app/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace tv {

Splash::Splash(const QString& appPath)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    picture_.load(appPath + "/dat/sp.kvg");
    if (picture_.isNull()) return;
    // The window is the picture with a margin of 13 pixels at the sides and room below it.
    resize(picture_.width() + 27, picture_.height() + 130);
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void Splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x1a, 0x2c));
    p.drawImage((width() - picture_.width()) / 2, 13, picture_);
    p.setPen(QColor(0xc8, 0xd4, 0xe8));
    p.drawText(QRect(0, picture_.height() + 26, width(), 104), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("Starting the presentation engine..."));
}

}  // namespace tv
