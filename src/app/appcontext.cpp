#include "app/appcontext.h"

#include <QDir>

namespace tv {

AppContext makeAppContext(const QString& currentDirectory) {
    AppContext c;
    QString app = QDir::fromNativeSeparators(currentDirectory);
    while (app.size() > 1 && app.endsWith('/')) app.chop(1);
    c.appPath = app;
    c.libraryFolder = c.file("library");
    c.specialFolder = c.file("special");
    c.tempBitmapA = c.file("temp/tmpa7.bmp");
    c.tempBitmapB = c.file("temp/tmpb7.bmp");
    QDir().mkpath(c.file("temp"));
    return c;
}

QString versionCaption(const QString& productName) {
    return QString("%1 v.%2.%3.%4").arg(productName).arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

}  // namespace tv
