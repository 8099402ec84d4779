#include "app/appcontext.h"

#include <QDir>

#include <csignal>

namespace tv {

AppContext makeAppContext(const QString& currentDirectory) {
    AppContext c;
    QString app = QDir::fromNativeSeparators(currentDirectory);
    while (app.size() > 1 && app.endsWith('/')) app.chop(1);
    c.appPath = app;
    c.libraryFolder = c.file("library");
    c.specialFolder = c.file("special");
    QDir().mkpath(c.file("temp"));
    return c;
}

void prepareProcess() {
    // A write past a file size limit then fails with its error, which the writer reports (as on
    // a full disk), instead of ending the program in the middle of saving the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
}

QString versionCaption(const QString& productName) {
    return QString("%1 v.%2.%3.%4").arg(productName).arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

}  // namespace tv
