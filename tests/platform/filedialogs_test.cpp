// The file dialogs' types: the extension a name gets from the type on screen, the type selected
// for a proposed name, and the real dialog answered as a user answers it (a name typed, a type
// chosen with the keyboard, the dialog accepted).
#include "platform/filedialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/test_util.h"
#include "support/typed_file_name.h"

namespace {

const QString kPpt = QStringLiteral("Powerpoint Presentation (*.ppt)");
const QString kKvp = QStringLiteral("Tessavue Presentation (*.kvp)");

TEST(DialogTypes, ATypeGivesTheExtensionOfItsFirstPattern) {
    const struct {
        const char* filter;
        const char* extension;
    } cases[] = {
        {"Powerpoint Presentation (*.ppt)", "ppt"},
        {"All presentations (*.kvp *.ppt)", "kvp"},
        {"All files (*)", ""},
        {"All files (*.*)", ""},
        {"Pictures (*.jp?g *.png)", ""},
        {"Without patterns", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tv::typeExtension(c.filter).toStdString(), c.extension) << c.filter;
}

TEST(DialogTypes, AProposedNameSelectsTheTypeOfItsExtension) {
    const QStringList filters{kPpt, kKvp};
    const struct {
        const char* name;
        int type;
    } cases[] = {
        {"Presentation title", 0}, {"talk.kvp", 1}, {"TALK.KVP", 1}, {"talk.ppt", 0}, {"talk.odp", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(tv::typeOfName(filters, c.name), c.type) << c.name;
    EXPECT_EQ(tv::typeOfName({}, "talk.kvp"), -1);
}

// What the user does in the save dialog before accepting it.
struct SaveCase {
    const char* proposed;  // the name the program proposes
    const char* typed;     // what the user types over it (nullptr: the proposed name stays)
    int chooseType;        // the type chosen after typing with the keyboard (-1: none)
    const char* saved;     // the name the dialog gives back
};

TEST(SaveDialog, TheNameTakesTheExtensionOfTheTypeOnScreen) {
    const SaveCase cases[] = {
        {"Presentation title", nullptr, -1, "Presentation title.ppt"},
        {"Presentation title", nullptr, 1, "Presentation title.kvp"},
        {"Presentation title", "plain1", -1, "plain1.ppt"},
        {"Presentation title", "plain1", 1, "plain1.kvp"},
        {"Presentation title", "plain1.ppt", 1, "plain1.kvp"},
        {"Presentation title", "own.kvp", -1, "own.kvp"},
        {"talk.kvp", nullptr, -1, "talk.kvp"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const SaveCase& c : cases) {
        tv::FileDialogRequest request;
        request.title = "Save Custom Presentation";
        request.folder = dir.path();
        request.filters = {kPpt, kKvp};
        request.fileTitle = c.proposed;

        bool answered = false;
        QString typeOnScreen;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered) return;
            answered = true;
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            if (!name || !types) {
                dialog->reject();
                return;
            }
            if (c.typed) name->setText(c.typed);
            if (c.chooseType >= 0) {
                types->setFocus();
                for (int i = types->currentIndex(); i < c.chooseType; ++i) {
                    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                    QApplication::sendEvent(types, &down);
                }
            }
            typeOnScreen = types->currentText();
            // Return in the name box, as the user ends it.
            name->setFocus();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(name, &enter);
        });
        QTimer guard;  // never hang: whatever modal is still up then goes
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        poll.start();
        guard.start(10000);
        const QString saved = tv::fileDialogs().saveFileName(request);
        ASSERT_TRUE(answered) << "no dialog";
        EXPECT_EQ(saved.toStdString(), dir.filePath(c.saved).toStdString()) << c.proposed << " / " << (c.typed ? c.typed : "-");
        // The type on screen is the proposed name's, or the one chosen.
        const int expectedType = c.chooseType >= 0 ? c.chooseType : tv::typeOfName(request.filters, c.proposed);
        EXPECT_EQ(typeOnScreen.toStdString(), request.filters[expectedType].toStdString()) << c.saved;
    }
}

// The real Open dialog: a name of a kind its types do not list, typed into its box, is taken
// (for the opening to say why it cannot be read), not left with Open dead and no word.
TEST(OpenDialog, ANameOfAnotherKindTypedIntoTheBoxIsTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"talk.ppt", "deck.pptx", "notes.txt"}) ASSERT_TRUE(tvtest::writeAll(dir.filePath(name), "x"));
    for (const char* typed : {"deck.pptx", "notes.txt", "talk.ppt"}) {
        SCOPED_TRACE(typed);
        tv::FileDialogRequest request;
        request.title = "Open Custom Presentation";
        request.folder = dir.path();
        request.filters = {QStringLiteral("All presentations (*.kvp *.ppt)"), kKvp, kPpt};
        const tvtest::TypedFileName user(typed);
        const QString chosen = tv::fileDialogs().openFileName(request);
        EXPECT_TRUE(user.answered());
        EXPECT_EQ(chosen.toStdString(), dir.filePath(typed).toStdString());
    }
}

}  // namespace
