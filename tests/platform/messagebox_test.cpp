#include "platform/messagebox.h"
#include "support/scripted_messages.h"

#include "support/test_util.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Shows the real box for `request`; `onShown` acts on it once it is up, and `later`, when given,
// runs on a later turn of its event loop while the box is still up. Whatever is still up after
// five seconds is closed, so a box that ignores everything cannot hang the test.
tv::MsgAnswer showRealBox(const tv::MessageRequest& request, const std::function<void(QMessageBox*)>& onShown,
                          const std::function<void(QMessageBox*)>& later = {}) {
    int stage = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (stage == 0) onShown(box);
        else if (stage == 1 && later) later(box);
        ++stage;
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->buttons().first()->click();
    });
    poll.start();
    guard.start(5000);
    return tv::messageBoxes().show(request);
}

tv::MsgAnswer showRealBox(tv::MsgButtons buttons, const std::function<void(QMessageBox*)>& onShown,
                          const std::function<void(QMessageBox*)>& later = {}) {
    return showRealBox({"Save changes?", "SAVE", tv::MsgIcon::Question, buttons}, onShown, later);
}

struct CountingSurface : tv::ModalSurface {
    int frozen = 0, unfrozen = 0;
    bool isFrozen = false;
    void freeze() override { ++frozen; isFrozen = true; }
    void unfreeze() override { ++unfrozen; isFrozen = false; }
};

TEST(MessageBoxes, ShowMessageBracketsTheBoxAndReturnsTheScriptedAnswer) {
    CountingSurface surface;
    tv::setModalSurface(&surface);
    bool frozenWhileShown = false;
    struct Probe : tv::MessageBoxes {
        CountingSurface* s; bool* seen;
        tv::MsgAnswer show(const tv::MessageRequest&) override { *seen = s->isFrozen; return tv::MsgAnswer::No; }
    } probe;
    probe.s = &surface;
    probe.seen = &frozenWhileShown;
    tv::setMessageBoxes(&probe);
    EXPECT_EQ(tv::showMessage("Save?", "SAVE", tv::MsgIcon::Question, tv::MsgButtons::YesNo), tv::MsgAnswer::No);
    tv::setMessageBoxes(nullptr);
    tv::setModalSurface(nullptr);
    EXPECT_TRUE(frozenWhileShown);
    EXPECT_EQ(surface.frozen, 1);
    EXPECT_EQ(surface.unfrozen, 1);
    EXPECT_FALSE(surface.isFrozen);
}

TEST(MessageBoxes, ScriptRecordsEveryBox) {
    tvtest::ScriptedMessages script;
    script.expect("FILE EXISTS", tv::MsgAnswer::Yes);
    EXPECT_EQ(tv::showMessage("Replace it?", "FILE EXISTS", tv::MsgIcon::Question, tv::MsgButtons::YesNo),
              tv::MsgAnswer::Yes);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Replace it?");
    EXPECT_EQ(script.shown()[0].icon, tv::MsgIcon::Question);
    EXPECT_EQ(script.shown()[0].buttons, tv::MsgButtons::YesNo);
}

TEST(MessageBoxes, UnexpectedBoxFailsTheTestInsteadOfHanging) {
    EXPECT_NONFATAL_FAILURE(
        {
            tvtest::ScriptedMessages script;
            EXPECT_EQ(tv::showMessage("Oops", "ERROR", tv::MsgIcon::Critical, tv::MsgButtons::YesNoCancel),
                      tv::MsgAnswer::Cancel);
        },
        "unexpected message box");
}

TEST(MessageBoxes, WrongTitleAndUnusedAnswersFail) {
    EXPECT_NONFATAL_FAILURE(
        {
            tvtest::ScriptedMessages script;
            script.expect("A", tv::MsgAnswer::Ok);
            tv::showMessage("x", "B");
        },
        "expected message box \"A\", got \"B\"");
    EXPECT_NONFATAL_FAILURE({ tvtest::ScriptedMessages script; script.expect("C", tv::MsgAnswer::Ok); },
                            "never shown");
}

// The real boxes, ended without a click on any of their buttons (as when the program ends under
// them): the answer never goes ahead with anything, whatever button comes first.
TEST(MessageBoxes, ABoxEndedWithoutAButtonGivesItsEscapeAnswer) {
    const struct { tv::MsgButtons buttons; tv::MsgAnswer answer; } cases[] = {
        {tv::MsgButtons::Ok, tv::MsgAnswer::Ok},
        {tv::MsgButtons::YesNo, tv::MsgAnswer::No},
        {tv::MsgButtons::YesNoCancel, tv::MsgAnswer::Cancel},
        {tv::MsgButtons::OkCancel, tv::MsgAnswer::Cancel},
        {tv::MsgButtons::RetryCancel, tv::MsgAnswer::Cancel},
        {tv::MsgButtons::AbortRetryIgnore, tv::MsgAnswer::Abort},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tv::escapeAnswer(c.buttons), c.answer);
        bool ended = false;
        EXPECT_EQ(showRealBox(c.buttons, [&](QMessageBox* box) { ended = true; box->reject(); }), c.answer);
        EXPECT_TRUE(ended);
    }
}

// Esc and the window's close on the real boxes: a box with Cancel, or with OK alone, takes either
// as its escape answer; a Yes/No or Abort/Retry/Ignore box stays up through both, and the button
// then chosen is the answer.
TEST(MessageBoxes, EscAndCloseEndOnlyABoxThatHasAnAnswerForThem) {
    const struct {
        tv::MsgButtons buttons;
        std::optional<tv::MsgAnswer> escOrClose;  // nothing: the box stays
        QMessageBox::StandardButton chosen;       // the button then clicked
        tv::MsgAnswer chosenAnswer;
    } cases[] = {
        {tv::MsgButtons::Ok, tv::MsgAnswer::Ok, QMessageBox::Ok, tv::MsgAnswer::Ok},
        {tv::MsgButtons::OkCancel, tv::MsgAnswer::Cancel, QMessageBox::Ok, tv::MsgAnswer::Ok},
        {tv::MsgButtons::YesNoCancel, tv::MsgAnswer::Cancel, QMessageBox::Yes, tv::MsgAnswer::Yes},
        {tv::MsgButtons::RetryCancel, tv::MsgAnswer::Cancel, QMessageBox::Retry, tv::MsgAnswer::Retry},
        {tv::MsgButtons::YesNo, std::nullopt, QMessageBox::Yes, tv::MsgAnswer::Yes},
        {tv::MsgButtons::AbortRetryIgnore, std::nullopt, QMessageBox::Retry, tv::MsgAnswer::Retry},
    };
    const struct { const char* name; std::function<void(QMessageBox*)> act; } ways[] = {
        {"Esc",
         [](QMessageBox* box) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &press);
             QApplication::sendEvent(box, &release);
         }},
        {"close", [](QMessageBox* box) { box->close(); }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << way.name << " on buttons " << int(c.buttons));
            EXPECT_EQ(tv::dismissable(c.buttons), c.escOrClose.has_value());
            bool stayed = false;
            const tv::MsgAnswer answer = showRealBox(c.buttons, way.act, [&](QMessageBox* box) {
                stayed = box->isVisible();
                box->button(c.chosen)->click();
            });
            EXPECT_EQ(stayed, !c.escOrClose.has_value());
            EXPECT_EQ(answer, c.escOrClose.value_or(c.chosenAnswer));
        }
    }
}

// Names from outside the program with nowhere a line could break between words: a path of 250
// characters; a name written with decomposed accents (a letter, then its combining mark), as files
// from a Mac are; a name with a character outside the basic plane and a skin tone modifier, each a
// pair of UTF-16 units, the two one character on screen.
QString outsideName(const QString& piece, int length) { return piece.repeated(length / piece.size() + 1).left(length); }
const struct TextCase {
    const char* what;
    QString text;
} kNamingTexts[] = {
    {"a path of 250 characters",
     "The file '" + outsideName("/home/presenter/Customer_Talks_2024_Quarterly_Review", 250) +
         "' could not be found.\r\rPlease check the path."},
    {"decomposed accents",
     "A file named '" + outsideName("Pre\u0301sentation_de\u0301cembre_re\u0301sume\u0301e_", 120) +
         ".ppt' already exists.\r\rWould you like to overwrite it?"},
    {"pairs of UTF-16 units",
     "\"" + outsideName(QString::fromUtf8("Team_\U0001D4B3_review_\U0001F44D\U0001F3FD_"), 140) +
         "\" is not a folder."},
    {"ordinary words", "Quarterly review of the northern sales region. Would you like to save it first?"},
};

// The text as the box's line shows it, with the line breaks it shows.
QString shownLines(const QString& text) { return QString(text).replace("\r\n", "\n").replace('\r', '\n'); }

// The widget that shows a box's text, read as the user sees it (the document it lays out).
QWidget* boxText(QMessageBox* box) {
    for (QWidget* w : box->findChildren<QWidget*>("qt_msgbox_label"))
        if (w->isVisible()) return w;
    return nullptr;
}

// A box naming a long name shows the text letter for letter: no character added, its lines broken
// between whole characters (never between a letter and its accent, nor inside a pair of UTF-16
// units), inside a word only where the word is wider than a line, none wider than the line; and
// Ctrl+C on the box copies its text letter for letter.
TEST(MessageBoxes, ABoxShowsAndCopiesItsTextLetterForLetter) {
    for (const TextCase& c : kNamingTexts) {
        SCOPED_TRACE(c.what);
        const QString shown = shownLines(c.text);
        bool looked = false;
        showRealBox({c.text, "FILE EXISTS", tv::MsgIcon::Critical, tv::MsgButtons::YesNo}, [&](QMessageBox* box) {
            looked = true;
            ASSERT_TRUE(tvtest::until([&] { return box->windowHandle() && box->windowHandle()->isExposed(); }));
            QWidget* text = boxText(box);
            ASSERT_NE(text, nullptr) << "no text shown";
            auto* doc = text->findChild<QTextDocument*>();
            ASSERT_NE(doc, nullptr);
            doc->documentLayout()->documentSize();  // laid out whole
            EXPECT_EQ(doc->toPlainText(), shown);
            EXPECT_GT(doc->textWidth(), 0) << "the text is not broken into lines";
            EXPECT_LE(doc->textWidth(), text->width());
            int lines = 0;
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const QTextLayout* layout = b.layout();
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, b.text());
                for (int i = 0; i < layout->lineCount(); ++i, ++lines) {
                    const QTextLine line = layout->lineAt(i);
                    graphemes.setPosition(line.textStart());
                    EXPECT_TRUE(line.textStart() == 0 || graphemes.isAtBoundary())
                        << "a line begins inside a character: " << b.text().mid(line.textStart(), 8).toStdString();
                    EXPECT_LE(line.naturalTextWidth(), line.width() + 0.5)
                        << "a line wider than the box: " << b.text().mid(line.textStart(), 20).toStdString();
                    // Inside a word only where the word is wider than a line.
                    const QString& t = b.text();
                    qsizetype from = line.textStart(), to = line.textStart();
                    while (from > 0 && !t[from - 1].isSpace()) --from;
                    while (to < t.size() && !t[to].isSpace()) ++to;
                    const QString word = t.mid(from, to - from);
                    if (from < line.textStart()) {
                        EXPECT_GT(QFontMetricsF(doc->defaultFont()).horizontalAdvance(word), line.width())
                            << "a word broken that fits a line: " << word.toStdString();
                    }
                }
            }
            EXPECT_GT(lines, 0);

            QApplication::clipboard()->clear();
            ASSERT_NE(box->focusWidget(), text);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, "c");
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &release);
            const QString rule = "---------------------------\n";
            EXPECT_EQ(QApplication::clipboard()->text(),
                      rule + "FILE EXISTS\n" + rule + shown + "\n" + rule + "Yes   No   \n" + rule);
            box->button(QMessageBox::No)->click();
        });
        EXPECT_TRUE(looked);
    }
}

// The box lays itself out anew when its style changes: it still shows its whole text, at the size
// it had.
TEST(MessageBoxes, ABoxShowsItsWholeTextAfterItsStyleChanges) {
    const std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
    ASSERT_NE(style, nullptr);
    bool looked = false;
    const tv::MessageRequest request{kNamingTexts[0].text, "FILE EXISTS", tv::MsgIcon::Critical, tv::MsgButtons::YesNo};
    showRealBox(request, [&](QMessageBox* box) {
        looked = true;
        ASSERT_TRUE(tvtest::until([&] { return box->windowHandle() && box->windowHandle()->isExposed(); }));
        const QSize before = box->size();
        box->setStyle(style.get());
        QCoreApplication::sendPostedEvents(box, QEvent::LayoutRequest);
        EXPECT_EQ(box->size(), before) << "now " << box->width() << " x " << box->height();
        QWidget* text = boxText(box);
        ASSERT_NE(text, nullptr) << "no text shown";
        EXPECT_TRUE(box->rect().contains(QRect(text->mapTo(box, QPoint(0, 0)), text->size())))
            << "the text reaches past the box";
        auto* doc = text->findChild<QTextDocument*>();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->toPlainText(), shownLines(kNamingTexts[0].text));
        EXPECT_LE(doc->size().height(), text->height() + 0.5) << "the text's last lines are cut off";
        box->button(QMessageBox::No)->click();
    });
    EXPECT_TRUE(looked);
}

}  // namespace
