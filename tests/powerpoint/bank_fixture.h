#pragma once
// A bank opener over the fake engine: an application folder and a library under a temporary
// folder, a show presentation with slides of its own, and a host that records what the opener
// asked of the main window.
#include "ui/pleasewait.h"
#include "core/settings.h"
#include "document/document_ui.h"
#include "document/model.h"
#include "document/passwords.h"
#include "powerpoint/bankopener.h"
#include "support/fake_engine.h"
#include "support/scripted_messages.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace banktest {

// The colour of slide i of a fixture deck made with `hueBase`: far apart for neighbouring
// slides and decks, so a cell shows which slide it holds.
inline QColor slideColour(int hueBase, int i) {
    return QColor::fromHsv((hueBase + i * 37) % 360, 200, 220);
}

// A deck file of `count` slides written through `e` (the fake or a real engine), each a plain
// background colour, named "<i>_Slide" for the odd slides and with the notes "Notes <i>".
inline void writeDeckThrough(tv::office::OfficeEngine& e, const QString& path, int count, int hueBase = 0) {
    const auto p = e.add();
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    ASSERT_TRUE(e.setSlideSize(*p, tv::office::kSlideSizeOnScreen).ok());
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(e.addSlide(*p, i).ok());
        ASSERT_TRUE(e.setSlideBackground(*p, i, slideColour(hueBase, i)).ok());
        if (i % 2 == 1) {
            ASSERT_TRUE(e.setSlideName(*p, i, QStringLiteral("%1_Slide").arg(i)).ok());
        }
        ASSERT_TRUE(e.setNotesText(*p, i, QStringLiteral("Notes %1").arg(i)).ok());
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto saved = e.saveAs(*p, path);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.message());
    ASSERT_TRUE(e.close(*p).ok());
}

// The same deck through a fake engine of its own. `padTo` pads the file with blanks to exactly
// that many bytes (the fake's reader accepts them).
inline void writeDeck(const QString& path, int count, int hueBase = 0, qint64 padTo = 0) {
    tvtest::FakeOfficeEngine e;
    ASSERT_TRUE(e.start().ok());
    writeDeckThrough(e, path, count, hueBase);
    if (padTo > 0) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        const qint64 missing = padTo - f.size();
        ASSERT_GE(missing, 0) << "the deck is already larger than " << padTo;
        ASSERT_EQ(f.write(QByteArray(missing, ' ')), missing);
    }
}

// Moves a file's last-write time by `seconds`.
inline void touch(const QString& path, int seconds = 10) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += seconds;
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The average colour of a picture.
inline QColor averageColour(const QImage& image) {
    const QImage small = image.convertToFormat(QImage::Format_RGB32)
                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.pixelColor(0, 0);
}

inline int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class RecordingHost : public tv::BankHost,
                      public tv::DocumentUi,
                      public tv::PasswordDialogs,
                      public tv::BusyHost {
public:
    // BankHost
    QString selectedLibraryPath() override { return selectedPath; }
    void setWaitPointer(bool on) override { waitPointer = on; }
    void bankCleared() override { ++bankClearedCalls; }
    void redrawScreen() override {
        ++redrawCalls;
        if (onRedraw) onRedraw();
    }
    int bankPageSlots() override { return pageSlots; }
    void applyAccessLevel() override { ++accessCalls; }
    void rebuild() override { ++rebuildCalls; }
    void addFileToLibrary(const QString& folder, const QString& fileName) override {
        addedFiles << folder + "|" + fileName;
        if (onAddFile) onAddFile();
    }
    tv::office::PresentationId showPresentation() override { return show; }
    tv::DocumentUi& documentUi() override { return *this; }
    tv::PasswordDialogs& passwordDialogs() override { return *this; }

    // DocumentUi
    void drawPane(tv::Pane) override {}
    void redrawBackground() override {}
    void setGroupsMenuVisible(bool visible) override { groupsMenu = visible; }
    void setAdminMenusVisible(bool) override {}
    void closeBankPresentation() override {
        if (opener) (void)opener->closeBankPresentation();
    }
    bool busyShown() const override { return tv::busyShown(); }
    void showPleaseWait() override { tv::showPleaseWait(); }
    bool updatePleaseWait(const QString& m, const QString& p, int done, int total) override {
        return tv::updatePleaseWait(m, p, done, total) != 0;
    }
    void hidePleaseWait() override { tv::hidePleaseWait(); }

    // PasswordDialogs: the fixtures are not protected; a question is answered with Cancel.
    void enterPassword(const tv::PresentationHeader&, tv::AccessState& access, tv::DocumentUi&) override {
        ++passwordQuestions;
        access.dialogCancelled = true;
    }
    void setPassword(tv::PresentationHeader&, tv::AccessState& access) override { access.dialogCancelled = true; }

    // BusyHost: every please-wait window shown disables the main window once.
    void setBusyEnabled(bool enabled) override {
        if (!enabled) ++pleaseWaitShown;
    }
    void focusMainPicture() override {}
    void focusMainWindow() override {}
    QWidget* busyParent() override { return nullptr; }

    QString selectedPath;
    tv::office::PresentationId show;
    tv::BankOpener* opener = nullptr;
    std::function<void()> onAddFile;
    std::function<void()> onRedraw;
    bool waitPointer = false;
    bool groupsMenu = false;
    int bankClearedCalls = 0, redrawCalls = 0, accessCalls = 0, rebuildCalls = 0, passwordQuestions = 0;
    int pleaseWaitShown = 0;
    int pageSlots = 12;  // a bank of four columns of three rows
    QStringList addedFiles;
};

class BankTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appDir.isValid() && libDir.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
        ASSERT_TRUE(engine.start().ok());
        // The show: a presentation of the user's with two slides, which the bank must never close.
        const auto show = engine.add();
        ASSERT_TRUE(show.ok());
        ASSERT_TRUE(engine.addSlide(*show, 1).ok() && engine.addSlide(*show, 2).ok());
        host.show = *show;
        tv::allocateModel(document);
        tv::setBusyHost(&host);
        opener = std::make_unique<tv::BankOpener>(engine, document, settings,
                                                  tv::scratchPathsFor(appDir.path(), true, 0), host);
        host.opener = opener.get();
    }
    void TearDown() override {
        tv::hidePleaseWait();
        tv::setBusyHost(nullptr);
    }

    QString lib(const QString& relative) const { return libDir.path() + "/" + relative; }
    QString app(const QString& relative) const { return appDir.path() + "/" + relative; }

    // Opens and returns the outcome with the engine's export count of this opening.
    tv::BankOpener::Outcome open(const QString& path, int* exports = nullptr) {
        engine.resetCounters();
        const auto outcome = opener->open(path);
        if (exports) *exports = engine.exportCount();
        return outcome;
    }
    int exportsOf(const QString& path) {
        int n = -1;
        EXPECT_EQ(open(path, &n), tv::BankOpener::Outcome::Opened) << qPrintable(path);
        return n;
    }

    const tv::PaneModel& bank() const { return document.bank; }
    const tv::BankView& view() const { return opener->view(); }

    // Slide i's thumbnail shows slide i's colour of the deck made with hueBase.
    void expectThumbnailsOf(int hueBase, int count) {
        ASSERT_EQ(int(view().pictures.size()), count + 1);
        for (int i = 1; i <= count; ++i) {
            const QImage& pic = view().pictures[std::size_t(i)];
            ASSERT_EQ(pic.size(), opener->thumbnailSize()) << "slide " << i;
            EXPECT_LT(colourDistance(averageColour(pic), slideColour(hueBase, i)), 24) << "slide " << i;
        }
    }

    QTemporaryDir appDir, libDir;
    tvtest::FakeOfficeEngine engine;
    tv::DocumentState document;
    tv::AppSettings settings;
    RecordingHost host;
    tvtest::ScriptedMessages messages;
    std::unique_ptr<tv::BankOpener> opener;
};

}  // namespace banktest
