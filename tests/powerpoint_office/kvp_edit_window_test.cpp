// The main window over a real headless LibreOffice: a show saved as a ".kvp" has a slide edited in
// place (the office window played by a stand-in that types into the file through the engine), the
// program is closed, the save question is answered, and the ".kvp", read back through the engine,
// holds the edit.
#include "app/appcontext.h"
#include "app/mainwindow.h"
#include "platform/office/engine_factory.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/placed_window.h"
#include "support/standin_office.h"
#include "support/suite_office.h"
#include "support/test_util.h"
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(KvpEditWindow, AnEditOfAShowSavedAsKvpIsAskedForAtCloseAndLandsInTheFile) {
    QTemporaryDir dir, user;
    ASSERT_TRUE(dir.isValid() && user.isValid());
    const QString appPath = dir.path();
    ASSERT_TRUE(tvtest::stageSkin(appPath));
    tv::AppContext context = tv::makeAppContext(appPath);
    tv::office::OfficeEngine* engine = nullptr;
    auto w = std::make_unique<tv::MainWindow>(context, [&](const QString& app) {
        auto e = tv::office::createLibreOfficeEngine(app);
        engine = e.get();
        return e;
    });
    ASSERT_TRUE(tvtest::loadAndShow(*w));
    ASSERT_TRUE(engine);

    // A deck of two slides, opened as the show and saved as a custom presentation.
    const QString deck = user.filePath("talk.ppt");
    {
        const auto p = engine->add();
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(engine->setSlideSize(*p, tv::office::kSlideSizeOnScreen).ok());
        for (int i = 1; i <= 2; ++i) {
            ASSERT_TRUE(engine->addSlide(*p, i).ok());
            ASSERT_TRUE(engine->addTextBox(*p, i, QRectF(50, 50, 500, 100), QStringLiteral("Slide %1").arg(i)).ok());
        }
        ASSERT_TRUE(engine->saveAs(*p, deck).ok());
        ASSERT_TRUE(engine->close(*p).ok());
    }
    tvtest::ScriptedMessages boxes;
    tvtest::ScriptedFileDialogs dialogs;
    tv::FileCommands& files = *w->fileCommands();
    ASSERT_EQ(files.openFile(deck), tv::FileCommands::Outcome::Done);
    const QString kvp = user.filePath("talk.kvp");
    boxes.expect("PASSWORD PROTECTION", tv::MsgAnswer::No);
    dialogs.answer(kvp);
    ASSERT_EQ(files.saveCustomPresentation(), tv::FileCommands::Outcome::Done);

    // The edit, as the user makes it in the office window: typed on the slide through the engine
    // and stored as the window closes (a store that failed is the window's to report).
    tvtest::StandInOffice* standIn = nullptr;
    w->setEditOfficeFactory([&] {
        auto window = std::make_unique<tvtest::StandInOffice>();
        standIn = window.get();
        window->edit = [engine, office = window.get()](const QString& path) {
            office->storeFails = true;
            const auto p = engine->open(path);
            ASSERT_TRUE(p.ok()) << p.message().toStdString();
            const int slide = office->opened.back().second;
            const bool stored =
                engine->addTextBox(*p, slide, QRectF(50, 300, 500, 100), QStringLiteral("Edited in place")).ok() &&
                engine->save(*p).ok();
            EXPECT_TRUE(engine->close(*p).ok());
            EXPECT_TRUE(stored) << "the edit was not stored";
            office->storeFails = !stored;
        };
        return std::unique_ptr<tv::office::ShowOffice>(std::move(window));
    });
    // The main window away from the screen's corner: the office window is to take its place.
    w->move(150, 110);
    w->editSlide(tv::Pane::Show, 2);
    ASSERT_TRUE(standIn);
    ASSERT_EQ(standIn->windows.size(), 1u);
    // Its client area: the window manager frames the office window around it as it frames this one.
    EXPECT_EQ(standIn->windows[0].place, w->geometry());
    EXPECT_NE(standIn->windows[0].place, w->frameGeometry());
    EXPECT_EQ(standIn->windows[0].title, "Edit Slide");

    // Closing asks; Yes saves the show under its name again.
    boxes.clear();
    boxes.expect("Save Current Presentation", tv::MsgAnswer::Yes)
        .expect("PASSWORD PROTECTION", tv::MsgAnswer::No)
        .expect("FILE EXISTS", tv::MsgAnswer::Yes);
    dialogs.answer(kvp);
    EXPECT_TRUE(w->closeUp());
    EXPECT_TRUE(boxes.allAnswered());
    w.reset();

    // The file read back: its presentation holds the edit.
    const QString presentation = user.filePath("read-back.ppt");
    ASSERT_TRUE(tvtest::writeKvpPresentation(kvp, presentation));
    EXPECT_EQ(tvtest::slideTextsOf(presentation), (QStringList{"Slide 1", "Slide 2|Edited in place"}));
}

}  // namespace
