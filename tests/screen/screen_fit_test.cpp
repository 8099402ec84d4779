// The program's windows of a set size on a 1024 x 768 screen with a window manager (openbox), as
// a user with a small laptop meets them: each, with the frame and title bar the window manager
// puts round it, lies within the screen, and so does every button in it, whatever the name or
// path it shows (a deck's name of 250 characters is common under folders of long names). A line
// showing such a text is elided in its middle, the whole text in its tooltip. The message boxes
// that name a file stay within the screen too, and copy the name as it is.
#include "platform/messagebox.h"
#include "platform/x11windows.h"
#include "support/placed_window.h"
#include "support/program_fixture.h"
#include "support/program_windows.h"
#include "support/qt_warnings.h"
#include "support/window_manager.h"
#include "support/xserver.h"
#include "ui/formsize.h"
#include "ui/elidedlabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

const QRect kScreen(0, 0, 1024, 768);

// Names of 250 characters from outside the program: one with spaces between its words, and one
// with nowhere a line could break.
QString outsideText(const QString& piece) { return piece.repeated(250 / piece.size() + 1).left(250); }
const QString kSpacedName = outsideText("Quarterly review of the northern sales region ");
const QString kUnbrokenName = outsideText("Customer_Talks_2024_Quarterly_Review_");
// A name without a space written with decomposed accents (a letter, then its combining mark), as
// files from a Mac are.
const QString kDecomposedName = outsideText("Pre\u0301sentation_de\u0301cembre_re\u0301sume\u0301e_");

// Lets Qt run until `condition` holds; false when it never did (a hang).
template <class Condition>
bool processUntil(Condition condition) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > tvtest::kHangMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

// Keeps the screen as it is in TV_SCREENSHOTS, when set, under a name of the window's title.
void keepScreen(const QWidget& window) {
    static int kept = 0;
    const QString dir = qEnvironmentVariable("TV_SCREENSHOTS");
    if (dir.isEmpty()) return;
    const QString name = QString("screen-fit-%1-%2.png").arg(++kept, 2, 10, QChar('0')).arg(window.windowTitle()).replace(' ', '-');
    QProcess::execute("import", {"-display", qEnvironmentVariable("DISPLAY"), "-window", "root", dir + "/" + name});
}

// The window, once the window manager has framed it at the size the program gave it: within the
// screen with its frame, and every button it shows within it and within the screen.
void looksWithinTheScreen(QWidget& window) {
    const std::uint64_t id = window.winId();
    tv::X11Windows x(QString::fromLocal8Bit(qgetenv("DISPLAY")));
    ASSERT_TRUE(x.connected());
    QRect client, framed;
    ASSERT_TRUE(processUntil([&] {
        client = x.geometry(id);
        framed = x.framedGeometry(id);
        return window.windowHandle()->isExposed() && !x.frameExtents(id).isNull() && client.size() == window.size() &&
               framed.contains(client);
    })) << "the window manager did not frame the window at " << window.width() << " x " << window.height();
    QCoreApplication::processEvents();  // drawn, for the screenshot
    keepScreen(window);
    EXPECT_TRUE(kScreen.contains(framed)) << "the window with its frame: " << testing::PrintToString(framed);
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(inWindow))
            << button->text().toStdString() << " at " << testing::PrintToString(inWindow) << " in a window of "
            << window.width() << " x " << window.height();
        EXPECT_TRUE(kScreen.contains(inWindow.translated(client.topLeft())))
            << button->text().toStdString() << " at " << testing::PrintToString(inWindow.translated(client.topLeft()))
            << " on the screen";
    }
}

TEST(ScreenFit, EveryWindowOfASetSizeAndItsButtonsLieWithinTheScreenWhateverTheNameItShows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& text : {kSpacedName, kUnbrokenName}) {
        for (const tvtest::ProgramWindow& entry : tvtest::programWindows(dir.path(), text)) {
            SCOPED_TRACE(std::string(entry.title) + " showing " + text.left(20).toStdString() + "...");
            int looks = 0;
            entry.open([&](QWidget& w) {
                ++looks;
                looksWithinTheScreen(w);
            });
            EXPECT_GT(looks, 0);
        }
    }
}

// The size rule's own bound (ui/formsize.h), whatever a window's controls ask for: a window laid
// out for a line far wider and a column far taller than the screen, following its layout or held,
// or one without a layout given a size larger than the screen, lies within the screen with its
// frame.
TEST(ScreenFit, AWindowOfASetSizeIsNeverLargerThanTheScreenWhateverItAsksFor) {
    const struct {
        const char* what;
        bool laidOut;
        void (*fix)(QWidget*);
    } cases[] = {
        {"following its layout", true, tv::setFormSize},
        {"held", true, tv::holdFormSize},
        {"without a layout", false, tv::setFormSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        dialog.setWindowTitle("Larger Than The Screen");
        if (c.laidOut) {
            auto* layout = new QVBoxLayout(&dialog);
            auto* line = new QLabel(kUnbrokenName + kUnbrokenName);
            line->setMinimumWidth(2 * kScreen.width());
            auto* column = new QWidget;
            column->setMinimumHeight(2 * kScreen.height());
            layout->addWidget(line);
            layout->addWidget(column);
        } else {
            dialog.resize(2 * kScreen.width(), 2 * kScreen.height());
        }
        c.fix(&dialog);
        dialog.show();
        looksWithinTheScreen(dialog);
    }
}

// Every line of the window that shows the text shows both its ends and keeps it whole in its
// tooltip.
TEST(ScreenFit, ALineShowingANameShowsBothItsEndsAndTheWholeNameInItsTooltip) {
    QTemporaryDir dir;
    const QString text = kUnbrokenName.left(200) + "final-part-of-the-name";
    int lines = 0;
    for (const tvtest::ProgramWindow& entry : tvtest::programWindows(dir.path(), text)) {
        SCOPED_TRACE(entry.title);
        entry.open([&](QWidget& w) {
            for (const tv::ElidedLabel* line : w.findChildren<tv::ElidedLabel*>()) {
                const QString whole = line->text();
                if (!whole.contains(text)) continue;
                ++lines;
                EXPECT_EQ(line->toolTip(), whole);
                const QString shown = line->shownText();
                EXPECT_TRUE(shown.contains(QChar(0x2026))) << "not elided: " << shown.toStdString();
                EXPECT_TRUE(shown.startsWith(whole.left(8))) << shown.toStdString();
                EXPECT_TRUE(shown.endsWith(whole.right(8))) << shown.toStdString();
                EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
            }
        });
    }
    // Rename's current name, the owner's name, the missing file, the please-wait message.
    EXPECT_GE(lines, 4);
}

// A message naming a file or a folder, as the program shows it (platform/messagebox.h), answered
// with its first button.
struct Message {
    const char* title;
    QString text;
    tv::MsgButtons buttons;
};

// The widget that shows a message box's text.
QWidget* boxText(QMessageBox* box) {
    for (QWidget* w : box->findChildren<QWidget*>("qt_msgbox_label"))
        if (w->isVisible()) return w;
    return nullptr;
}

TEST(ScreenFit, AMessageNamingAFileLiesWithinTheScreen) {
    for (const QString& name : {kSpacedName, kUnbrokenName, kDecomposedName}) {
        const Message messages[] = {
            {"FILE EXISTS",
             "A file named '" + name + ".ppt' already exists in '" + name + "'\r\rWould you like to overwrite it?",
             tv::MsgButtons::YesNo},
            {"NOT A FOLDER",
             "\"" + name +
                 "\" is not a folder.\r\rPlease type the whole path of a folder that exists, or choose one in the list.",
             tv::MsgButtons::Ok},
        };
        for (const Message& m : messages) {
            SCOPED_TRACE(std::string(m.title) + " naming " + name.left(20).toStdString() + "...");
            bool looked = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << "no message box came";
                looked = true;
                looksWithinTheScreen(*box);
                // The whole text shows inside the box.
                QWidget* text = boxText(box);
                ASSERT_NE(text, nullptr) << "no text shown";
                EXPECT_TRUE(box->rect().contains(QRect(text->mapTo(box, QPoint(0, 0)), text->size())));
                if (auto* doc = text->findChild<QTextDocument*>()) {
                    EXPECT_LE(doc->size().width(), text->width() + 0.5);
                    EXPECT_LE(doc->size().height(), text->height() + 0.5);
                }
                box->buttons().first()->click();
            });
            tv::showMessage(m.text, m.title, tv::MsgIcon::Critical, m.buttons);
            EXPECT_TRUE(looked);
        }
    }
}

// Runs xdotool (pointer and keys as a user would use them) on the suite's display.
bool xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    return p.waitForFinished(tvtest::kHangMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Counts the releases of C that reached the program's widgets: once Ctrl+C's release has come, its
// press has been handled.
struct CReleases : QObject {
    int seen = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease && o->isWidgetType() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_C)
            ++seen;
        return false;
    }
};

// What the user copies from a message naming a long name without a space is the text as it
// reads: the text selected with the mouse and copied with Ctrl+C, or the whole box copied with
// Ctrl+C, has the name letter for letter, each accent on its letter.
TEST(ScreenFit, AMessageNamingAFileCopiesItsTextLetterForLetter) {
    const struct {
        const char* what;
        bool select;  // drag over the text with the mouse first; else Ctrl+C on the box
    } ways[] = {{"selected with the mouse", true}, {"the whole box", false}};
    const QString rule = "---------------------------\n";
    for (const QString& name : {kUnbrokenName, kDecomposedName}) {
        const QString text = "A file named '" + name + ".ppt' already exists.\r\rWould you like to overwrite it?";
        const QString shown = QString(text).replace('\r', '\n');
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.what) + " naming " + name.left(20).toStdString() + "...");
            const QString nothing = "nothing copied yet";
            QApplication::clipboard()->setText(nothing);
            bool looked = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr) << "no message box came";
                looked = true;
                // Answered however the checks end.
                const std::unique_ptr<QMessageBox, void (*)(QMessageBox*)> answer(
                    box, [](QMessageBox* b) { b->buttons().first()->click(); });
                ASSERT_TRUE(processUntil([&] { return box->windowHandle()->isExposed() && box->isActiveWindow(); }))
                    << "the box never took the keyboard";
                QWidget* shownText = boxText(box);
                ASSERT_NE(shownText, nullptr) << "no text shown";
                const QString id = QString::number(box->winId());
                if (way.select) {
                    // From the first letter's left to past the last line's end.
                    const auto pointerTo = [&](QPoint inText) {
                        const QPoint at = shownText->mapTo(box, inText);
                        return xdotool({"mousemove", "--window", id, QString::number(at.x()), QString::number(at.y())});
                    };
                    ASSERT_TRUE(pointerTo(QPoint(1, 1)));
                    ASSERT_TRUE(xdotool({"mousedown", "1"}));
                    ASSERT_TRUE(pointerTo(QPoint(shownText->width() - 2, shownText->height() - 2)));
                    ASSERT_TRUE(xdotool({"mouseup", "1"}));
                    const auto selected = [&] {
                        if (auto* l = qobject_cast<QLabel*>(shownText)) return l->hasSelectedText();
                        if (auto* e = qobject_cast<QTextEdit*>(shownText)) return e->textCursor().hasSelection();
                        return false;
                    };
                    ASSERT_TRUE(processUntil([&] {
                        return selected() && shownText->hasFocus() && QApplication::mouseButtons() == Qt::NoButton;
                    })) << "the drag selected nothing";
                } else {
                    ASSERT_NE(box->focusWidget(), shownText);
                }
                CReleases releases;
                qApp->installEventFilter(&releases);
                const bool typed = xdotool({"key", "ctrl+c"});
                const bool released = typed && processUntil([&] { return releases.seen > 0; });
                qApp->removeEventFilter(&releases);
                ASSERT_TRUE(released) << "Ctrl+C never came";
                const QString copied = QApplication::clipboard()->text();
                if (way.select) EXPECT_EQ(copied, shown);
                else EXPECT_TRUE(copied.contains(rule + shown + "\n" + rule)) << copied.toStdString();
            });
            tv::showMessage(text, "FILE EXISTS", tv::MsgIcon::Question, tv::MsgButtons::YesNo);
            EXPECT_TRUE(looked);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<tvtest::ManagedDesktop<tvtest::XServer>> desktop;
    {
        QCoreApplication starter(argc, argv);
        desktop = std::make_unique<tvtest::ManagedDesktop<tvtest::XServer>>(kScreen.width(), kScreen.height());
    }
    if (!desktop->problem().isEmpty()) {
        std::fprintf(stderr, "no desktop: %s\n", qPrintable(desktop->problem()));
        return 1;
    }
    qputenv("DISPLAY", desktop->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        tvtest::failTestsOnQtWarnings();
        result = RUN_ALL_TESTS();
    }
    desktop.reset();
    return result;
}
