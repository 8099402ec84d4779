#include "support/window_fixture.h"
#include "support/fake_engine.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tvtest {

bool loadAndShow(tv::MainWindow& window, QSize size) {
    window.setRootQuestion([](tv::LibraryRoot&, tv::PathsRecord&) {});
    if (!window.load()) return false;
    window.resize(size);
    window.show();
    QCoreApplication::processEvents();
    window.firstActivationSetUp();
    return true;
}

void WindowSuite::SetUp() {
    ASSERT_TRUE(dir.isValid());
    appPath = dir.path();
    tvtest::stageSkin(appPath);
    ASSERT_TRUE(QFileInfo::exists(appPath + "/dat/a01a.kvg")) << "the skin is not staged";
    context = tv::makeAppContext(appPath);
}

std::unique_ptr<tv::MainWindow> WindowSuite::windowWithDeck(int slides, const QStringList& notes) {
    const QString folder = appPath + "/library/Powerpoint Presentations";
    QDir().mkpath(folder);
    QStringList titles;
    for (int i = 1; i <= slides; ++i) titles << QString("Slide %1").arg(i);
    EXPECT_TRUE(FakeOfficeEngine::writeDeckFile(folder + "/deck.ppt", titles, notes));
    auto w = std::make_unique<tv::MainWindow>(context, [](const QString&) {
        return std::unique_ptr<tv::office::OfficeEngine>(std::make_unique<FakeOfficeEngine>());
    });
    EXPECT_TRUE(loadAndShow(*w));
    w->openPPT(folder + "/deck.ppt");
    EXPECT_EQ(w->document().bank.pane.count, slides);
    return w;
}

}  // namespace tvtest
