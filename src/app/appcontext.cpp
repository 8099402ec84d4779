#include "app/appcontext.h"

#include <QDir>

namespace tv {

AppContext makeAppContext(const QString& currentDirectory) {
    AppContext c;
    QString app = QDir::fromNativeSeparators(currentDirectory);
    while (app.size() > 1 && app.endsWith('/')) app.chop(1);
    c.appPath = app;
    c.libraryFolder = app + "/library";
    c.specialFolder = app + "/special";
    c.tempBitmapA = app + "/temp/tmpa7.bmp";
    c.tempBitmapB = app + "/temp/tmpb7.bmp";
    QDir().mkpath(app + "/temp");
    return c;
}

QString versionCaption(const QString& productName) {
    return QString("%1 v.%2.%3.%4").arg(productName).arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

}  // namespace tv
