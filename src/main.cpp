// The program's entry point: one instance per user, the application folder is the current
// directory, the splash while the main window loads.
#include "app/appcontext.h"
#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "app/splash.h"
#include "library/webengine/webenginebrowser.h"
#include "platform/messagebox.h"
#include "platform/office/engine_factory.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

int run(QApplication& app) {
    tv::SingleInstance instance;
    if (!instance.acquire()) {
        tv::showMessage("Sorry, you cannot have more than one Tessavue open at once", "TESSAVUE ALREADY OPEN",
                        tv::MsgIcon::Critical, tv::MsgButtons::Ok);
        return 0;
    }

    tv::AppContext context = tv::makeAppContext(QDir::currentPath());
    auto splash = std::make_unique<tv::Splash>(context.appPath);
    if (splash->loaded()) {
        splash->show();
        // Let the window reach the screen before the load keeps the thread busy.
        QElapsedTimer waited;
        waited.start();
        while (splash->windowHandle() && !splash->windowHandle()->isExposed() && waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        splash->repaint();
        QCoreApplication::processEvents();
    }

    tv::MainWindow window(context, [](const QString& appPath) {
        tv::office::LibreOfficeSettings settings;
        settings.appPath = appPath;
        const QString officeDir = qEnvironmentVariable("TESSAVUE_OFFICE_DIR");
        if (!officeDir.isEmpty()) settings.programDir = officeDir;
        // A deliberately slow engine, for trying the window while the engine works (or dies).
        settings.openDelayMs = std::clamp(qEnvironmentVariableIntValue("TESSAVUE_SLOW_OPEN_MS"), 0, 600000);
        settings.saveDelayMs = std::clamp(qEnvironmentVariableIntValue("TESSAVUE_SLOW_SAVE_MS"), 0, 600000);
        return tv::office::createOfficeEngine(settings);
    });
    // Direct: the event loops end at once, so nothing the ending operation still shows waits
    // for the user.
    QObject::connect(&window, &tv::MainWindow::endRequested, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); });
    if (!window.load([&splash] { splash.reset(); })) return 1;
    window.show();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    tv::prepareProcess();
    tv::webengine::prepareProcess();
    QApplication app(argc, argv);
    tv::webengine::install();
    app.setApplicationName("Tessavue");
    app.setQuitOnLastWindowClosed(false);
    // An exception that reaches this far still unwinds the main window, which ends the engine.
    try {
        return run(app);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tessavue: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "tessavue: unexpected failure\n");
    }
    return 1;
}
