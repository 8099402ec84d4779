// The workspace in the main window over the in-memory engine: selecting show slides with Shift
// and Ctrl, the scroll bars, the wheel and the paging keys on long panes, the controls gate over
// them, and the toolbar's two present buttons.
#include "app/mainwindow.h"
#include "support/fake_engine.h"
#include "support/window_fixture.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Ev = tv::PictureInput::Event;
using Button = tv::PictureInput::Button;

class WorkspaceWindowTest : public tvtest::WindowSuite {
public:
    static std::vector<int> showSelection(tv::MainWindow& w) {
        std::vector<int> out;
        for (int i = 1; i <= w.document().show.pane.count; ++i)
            if (w.document().show.selected[std::size_t(i)]) out.push_back(i);
        return out;
    }

    // A window with "report.doc" in the bank, shown through its companion "report.ppw": three
    // slides whose second shape is the link picture that opens the document. Null (the test
    // failed) when it cannot be made.
    std::unique_ptr<tv::MainWindow> windowWithDocument() {
        const QString folder = appPath + "/library/Word Document Slides";
        QDir().mkpath(folder);
        if (!tvtest::writeAll(folder + "/report.doc", "doc")) {
            ADD_FAILURE() << "report.doc cannot be written";
            return nullptr;
        }
        QImage badge(16, 16, QImage::Format_RGB32);
        badge.fill(Qt::blue);
        EXPECT_TRUE(badge.save(appPath + "/badge.png"));
        {
            tvtest::FakeOfficeEngine maker;
            EXPECT_TRUE(maker.start().ok());
            const tv::office::PresentationId p = *maker.add();
            for (int i = 1; i <= 3; ++i) {
                EXPECT_TRUE(maker.addSlide(p, i, tv::office::SlideLayout::Blank).ok());
                EXPECT_TRUE(maker.addTextBox(p, i, QRectF(10, 10, 300, 40), QString("Page %1").arg(i)).ok());
                EXPECT_TRUE(maker.addPicture(p, i, appPath + "/badge.png", QRectF(600, 10, 20, 20)).ok());
                EXPECT_TRUE(
                    maker.setClickAction(p, i, 2, {tv::office::ClickKind::Hyperlink, folder + "/report.doc"}).ok());
            }
            EXPECT_TRUE(maker.saveAs(p, folder + "/report.ppw").ok());
        }
        auto w = windowWithDeck(1);
        w->openPPT(folder + "/report.doc");
        if (w->document().bank.pane.count != 3) {
            ADD_FAILURE() << "the document's slides are not in the bank";
            return nullptr;
        }
        return w;
    }

    // Bank slide `slot` dragged onto the show's first slot.
    static void addBankSlide(tv::MainWindow& w, int slot) {
        const QPointF b = centre(w.drawing().bankSlotRects[slot]);
        const QPointF s = centre(w.drawing().showSlotRects[1]);
        w.pictureMoved(Ev{b.x(), b.y(), Button::None, false, false});
        w.picturePressed(Ev{b.x(), b.y(), Button::Left, false, false});
        w.pictureMoved(Ev{b.x() + 5, b.y() + 5, Button::Left, false, false});
        w.pictureMoved(Ev{s.x(), s.y(), Button::Left, false, false});
        w.pictureReleased(Ev{s.x(), s.y(), Button::Left, false, false});
    }
};

TEST_F(WorkspaceWindowTest, ShiftAndCtrlSelectInTheShowAsInTheBank) {
    auto w = windowWithDeck(5);
    dragIntoShow(*w, 5);
    ASSERT_EQ(w->document().show.pane.count, 5);
    const auto& showRects = w->drawing().showSlotRects;

    click(*w, centre(showRects[1]));
    EXPECT_EQ(showSelection(*w), (std::vector<int>{1}));
    click(*w, centre(showRects[3]), false, true);
    EXPECT_EQ(showSelection(*w), (std::vector<int>{1, 3})) << "Ctrl adds a slide";
    click(*w, centre(showRects[3]), false, true);
    EXPECT_EQ(showSelection(*w), (std::vector<int>{1})) << "and takes it away again";
    click(*w, centre(showRects[4]), true, false);
    EXPECT_EQ(showSelection(*w), (std::vector<int>{1, 2, 3, 4})) << "Shift selects the run from the first";

    // Ctrl held, then Shift: a plain click, which selects the slide alone.
    w->pictureKey(Qt::Key_Control, true, false, true);
    w->pictureKey(Qt::Key_Shift, true, true, true);
    click(*w, centre(showRects[5]), true, true);
    EXPECT_EQ(showSelection(*w), (std::vector<int>{5}));
    w->pictureKey(Qt::Key_Shift, false, false, true);
    w->pictureKey(Qt::Key_Control, false, false, false);
    // Shift held, then Ctrl: a Ctrl click.
    w->pictureKey(Qt::Key_Shift, true, true, false);
    w->pictureKey(Qt::Key_Control, true, true, true);
    click(*w, centre(showRects[2]), true, true);
    EXPECT_EQ(showSelection(*w), (std::vector<int>{2, 5}));
}

TEST_F(WorkspaceWindowTest, LongPanesScrollByBarWheelAndKeysAndStayStillWhileBusy) {
    auto w = windowWithDeck(60);
    tv::workspace::Workspace& ws = w->drawing();
    QScrollBar* bar = w->scrollBar(tv::workspace::Pane::Bank);
    ASSERT_NE(bar, nullptr);
    const int rows = ws.bankRows, cols = ws.bankCols;
    ASSERT_GT(cols, 0);
    ASSERT_LT(rows * cols, 60);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), (60 - 1) / cols - (rows - 1));

    bar->setValue(2);  // as the user moves it
    EXPECT_EQ(w->document().bank.pane.offset, 2 * cols);
    const QPointF inBank = centre(ws.bankSlotRects[1]);
    w->pictureWheel(inBank.x(), inBank.y(), 1);
    EXPECT_EQ(w->document().bank.pane.offset, 3 * cols);
    EXPECT_EQ(bar->value(), 3);
    w->pictureMoved(Ev{inBank.x(), inBank.y(), Button::None, false, false});
    w->pictureKey(Qt::Key_Home, true, false, false);
    EXPECT_EQ(w->document().bank.pane.offset, 0);
    w->pictureKey(Qt::Key_PageDown, true, false, false);
    EXPECT_EQ(w->document().bank.pane.offset, rows * cols);

    // Busy: the bar cannot be moved, and the wheel and the keys move nothing.
    w->enableControls(false);
    EXPECT_FALSE(bar->isEnabled());
    w->pictureWheel(inBank.x(), inBank.y(), 1);
    w->pictureKey(Qt::Key_End, true, false, false);
    EXPECT_EQ(w->document().bank.pane.offset, rows * cols);
    w->enableControls(true);
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->value(), rows);
}

TEST_F(WorkspaceWindowTest, TheTwoPresentButtonsSayWhatTheyPresent) {
    auto w = windowWithDeck(1);
    QAction* item = w->toolbarButton(tv::kButtonPresentView);
    QAction* show = w->toolbarButton(tv::kButtonPresentEdit);
    EXPECT_NE(item->text(), show->text());
    EXPECT_NE(item->toolTip(), show->toolTip());
    EXPECT_TRUE(item->text().contains("Item")) << item->text().toStdString();
    EXPECT_TRUE(show->text().contains("Show")) << show->text().toStdString();
    EXPECT_TRUE(item->toolTip().contains("library item"));
    EXPECT_TRUE(show->toolTip().contains("custom presentation"));
}

// What the pop-up offered, entry by entry, and the entry to choose ("" for none).
struct PopupSeen {
    std::map<QString, bool> visible, enabled, checked;
};

TEST_F(WorkspaceWindowTest, ThePopupMenuFollowsTheSlideAndItsCommandsAct) {
    auto w = windowWithDeck(4);
    dragIntoShow(*w, 3);
    ASSERT_EQ(w->document().show.pane.count, 3);
    auto* engine = dynamic_cast<tvtest::FakeOfficeEngine*>(w->engine());
    ASSERT_NE(engine, nullptr);
    const tv::office::PresentationId show = w->showPresentation();
    // Show slide 2 carries a link: exactly two shapes, the second with a hyperlink click.
    ASSERT_EQ(engine->shapeCount(show, 2).valueOr(0), 2) << "a title and a body";
    ASSERT_TRUE(engine->setClickAction(show, 2, 2, {tv::office::ClickKind::Hyperlink, "/docs/source.doc"}).ok());
    w->document().show.slides[2].slideFlag = "1";

    PopupSeen seen;
    QString choose;
    w->setPopupPresenting({});  // first the menu without the presenting commands
    w->setPopupRunner([&](QMenu& menu, QPoint) {
        seen = {};
        for (QAction* a : menu.actions()) {
            seen.visible[a->objectName()] = a->isVisible();
            seen.enabled[a->objectName()] = a->isEnabled();
            seen.checked[a->objectName()] = a->isChecked();
        }
        for (QAction* a : menu.actions())
            if (!choose.isEmpty() && a->objectName() == choose && a->isEnabled()) a->trigger();
    });
    const auto rightClick = [&](QPointF p) {
        w->pictureMoved(Ev{p.x(), p.y(), Button::None, false, false});
        // The menu opens on the press and takes the release itself.
        w->picturePressed(Ev{p.x(), p.y(), Button::Right, false, false});
    };
    const auto& bankRects = w->drawing().bankSlotRects;
    const auto& showRects = w->drawing().showSlotRects;

    // On a bank slide: no show entries.
    rightClick(centre(bankRects[1]));
    EXPECT_FALSE(seen.visible["menuPopupRemove"]);
    EXPECT_FALSE(seen.visible["menuPopupLink"]);
    EXPECT_TRUE(seen.enabled["menuPopupQuickPreview"]);
    // Presenting is not part of the program yet: shown on a show slide, not offered.
    rightClick(centre(showRects[1]));
    EXPECT_TRUE(seen.visible["menuPopupPlay"]);
    EXPECT_FALSE(seen.enabled["menuPopupPlay"]);
    EXPECT_FALSE(seen.enabled["menuPopupPlayFrom"]);
    EXPECT_FALSE(seen.visible["menuPopupLink"]) << "slide 1 has no link shape";

    // The linked slide: ticked; choosing it hides the link, choosing again shows it.
    choose = "menuPopupLink";
    rightClick(centre(showRects[2]));
    EXPECT_TRUE(seen.visible["menuPopupLink"]);
    EXPECT_TRUE(seen.checked["menuPopupLink"]);
    EXPECT_FALSE(engine->shape(show, 2, 2)->visible);
    rightClick(centre(showRects[2]));
    EXPECT_FALSE(seen.checked["menuPopupLink"]);
    EXPECT_TRUE(engine->shape(show, 2, 2)->visible);
    // An engine that cannot say hides the entry.
    choose.clear();
    engine->failNext("shapeCount");
    rightClick(centre(showRects[2]));
    EXPECT_FALSE(seen.visible["menuPopupLink"]);

    // With the presenting commands wired in, both entries are offered and act.
    std::vector<std::pair<bool, int>> presented;
    w->setPopupPresenting([&](bool fromSlide, const QString&, int slot) { presented.push_back({fromSlide, slot}); });
    choose = "menuPopupPlayFrom";
    rightClick(centre(showRects[3]));
    EXPECT_TRUE(seen.enabled["menuPopupPlay"]);
    EXPECT_EQ(presented, (std::vector<std::pair<bool, int>>{{true, 3}}));

    // Quick preview of bank slide 2: on the screen over the bank panel, not in the composition.
    const tv::workspace::Workspace& ws = w->drawing();
    const QRect bankPanel = tv::workspace::panelPixels(ws.panelRects[tv::workspace::kBankPanel]);
    choose = "menuPopupQuickPreview";
    rightClick(centre(bankRects[2]));
    EXPECT_TRUE(ws.quickPreviewShown);
    const QRect preview = tv::workspace::quickPreviewRect(ws.panelRects[tv::workspace::kBankPanel]);
    EXPECT_EQ(preview.width() * 3, preview.height() * 4);
    EXPECT_NE(ws.picMain.image.copy(preview), ws.picOffscreen.image.copy(preview));
    EXPECT_EQ(engine->exports().back().slide, 2);
    EXPECT_EQ(engine->exports().back().pixels, preview.size());
    // The next repaint takes it away.
    w->redrawScreen();
    EXPECT_FALSE(ws.quickPreviewShown);
    EXPECT_EQ(ws.picMain.image.copy(bankPanel), ws.picOffscreen.image.copy(bankPanel));

    // A preview that cannot be exported: a short message, no flag left up, the bank as it was.
    {
        tvtest::ScriptedMessages boxes;
        boxes.expect("QUICK SLIDE PREVIEW", tv::MsgAnswer::Ok);
        engine->failNext("exportSlide");
        rightClick(centre(showRects[1]));
        EXPECT_FALSE(ws.quickPreviewShown);
        EXPECT_EQ(ws.picMain.image.copy(bankPanel), ws.picOffscreen.image.copy(bankPanel));
        EXPECT_EQ(boxes.shown().size(), 1u);
    }

    // Remove Slide removes the show slide the menu was opened on, after the question.
    {
        tvtest::ScriptedMessages boxes;
        boxes.expect("REMOVE SLIDES", tv::MsgAnswer::Yes);
        choose = "menuPopupRemove";
        rightClick(centre(showRects[3]));
        EXPECT_EQ(w->document().show.pane.count, 2);
    }
}

TEST_F(WorkspaceWindowTest, SlidesOfADocumentAskTheLinkingQuestionOncePerRememberedAnswer) {
    auto w = windowWithDocument();
    ASSERT_NE(w, nullptr);
    auto* engine = dynamic_cast<tvtest::FakeOfficeEngine*>(w->engine());
    ASSERT_NE(engine, nullptr);

    std::vector<QString> asked;
    tv::LinkDialog::Choice answer = tv::LinkDialog::Choice::NoLink;
    bool tick = true;
    w->setLinkQuestion([&](tv::LinkDialog& dialog, const QString& kind) {
        asked.push_back(kind);
        dialog.applyBox()->setChecked(tick);
        return answer;
    });
    const auto addBankSlide = [&](int slot) { WorkspaceWindowTest::addBankSlide(*w, slot); };
    const auto linkShown = [&](int showSlide) { return engine->shape(w->showPresentation(), showSlide, 2)->visible; };
    QAction* reset = w->menuAction("menuToolsLinks");
    EXPECT_FALSE(reset->isEnabled());

    // "Do Not Link", remembered: the link picture is hidden, and the next slide is not asked about.
    addBankSlide(1);
    ASSERT_EQ(w->document().show.pane.count, 1);
    EXPECT_EQ(asked, std::vector<QString>{"doc"});
    EXPECT_FALSE(linkShown(1));
    EXPECT_TRUE(reset->isEnabled());
    addBankSlide(2);
    ASSERT_EQ(w->document().show.pane.count, 2);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(linkShown(1));

    // "Reset Linking Option" asks first; then the question comes again, and a link is kept.
    {
        tvtest::ScriptedMessages boxes;
        boxes.expect("RESET LINKING OPTION", tv::MsgAnswer::Yes);
        reset->trigger();
    }
    EXPECT_FALSE(reset->isEnabled());
    answer = tv::LinkDialog::Choice::Link;
    tick = false;
    addBankSlide(3);
    ASSERT_EQ(w->document().show.pane.count, 3);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(linkShown(1)) << "the slide added in front, linked";
    // Not remembered: asked again next time.
    addBankSlide(3);
    EXPECT_EQ(asked.size(), 3u);
}

// The Links window is made once and kept; the window is disabled while slides are added, and
// enabled between two additions. Each time it is asked, the question takes its answer: a click on
// either button adds the slide as answered; Esc and the close box answer nothing and add nothing.
TEST_F(WorkspaceWindowTest, TheLinksQuestionIsAnsweredEveryTimeItIsAskedAndClosedItAddsNothing) {
    auto w = windowWithDocument();
    ASSERT_NE(w, nullptr);
    auto* engine = dynamic_cast<tvtest::FakeOfficeEngine*>(w->engine());
    ASSERT_NE(engine, nullptr);
    enum class Way { LinkButton, NoLinkButton, Esc, CloseBox };
    struct Asking {
        Way way;
        int showCount;      // the show's slides after the drop
        bool linkShown;     // the first show slide's link picture after it
    };
    const Asking askings[] = {
        {Way::LinkButton, 1, true},
        {Way::NoLinkButton, 2, false},
        {Way::Esc, 2, false},
        {Way::CloseBox, 2, false},
        {Way::LinkButton, 3, true},
    };
    const Asking* now = nullptr;
    bool stuck = false;
    w->setLinkQuestion([&](tv::LinkDialog& dialog, const QString& kind) {
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_FALSE(w->isEnabled()) << "the question comes while the window is disabled";
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(dialog.isEnabled()) << "the Links window was disabled with the main window";
            dialog.applyBox()->setChecked(false);
            switch (now->way) {
            case Way::LinkButton: dialog.findChild<QPushButton*>("butLink")->click(); break;
            case Way::NoLinkButton: dialog.findChild<QPushButton*>("butNoLink")->click(); break;
            case Way::Esc: QTest::keyClick(&dialog, Qt::Key_Escape); break;
            case Way::CloseBox: dialog.close(); break;
            }
            // A window that took nothing is closed here, so the test goes on to say so.
            if (dialog.isVisible()) {
                stuck = true;
                dialog.done(QDialog::Rejected);
            }
        });
        return dialog.ask(kind);
    });
    for (const Asking& a : askings) {
        now = &a;
        SCOPED_TRACE(&a - askings);
        stuck = false;
        addBankSlide(*w, 1);
        EXPECT_FALSE(stuck) << "the question took no answer";
        EXPECT_TRUE(w->isEnabled());
        ASSERT_EQ(w->document().show.pane.count, a.showCount);
        ASSERT_EQ(engine->slideCount(w->showPresentation()).valueOr(-1), a.showCount);
        EXPECT_EQ(engine->shape(w->showPresentation(), 1, 2)->visible, a.linkShown);
    }
}

TEST(LinkAnswers, PerKindAndTheQuestionsTexts) {
    tv::LinkAnswers a;
    EXPECT_FALSE(a.remembered("doc"));
    a.answer("doc", false, true);
    EXPECT_EQ(a.remembered("doc"), false);
    EXPECT_FALSE(a.remembered("xls")) << "remembering Word pages leaves Excel sheets asked";
    EXPECT_FALSE(a.remembered("htm"));
    a.answer("htm", true, true);
    EXPECT_EQ(a.remembered("htm"), true);
    a.forget();
    EXPECT_FALSE(a.anyRemembered());
    EXPECT_TRUE(a.link("htm")) << "the link flags stay";

    const tv::LinkPromptTexts web = tv::linkPromptTexts("htm");
    EXPECT_EQ(web.linkButton, "Link to original web page (requires Internet connection)");
    EXPECT_EQ(web.applyBox, "Apply to every Web page you later drag into your presentation");
    EXPECT_EQ(tv::linkPromptTexts("xls").linkButton, "Link to original Excel Spreadsheet");
    EXPECT_TRUE(tv::linkPromptTexts("doc").question.startsWith("You may link this slide to the original Word page so"));
}

}  // namespace
