#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

#include <algorithm>
#include <memory>
#include <vector>

namespace tv {
namespace {

// The message's text where QMessageBox's label was: its lines break at the spaces between words
// and, where a word is wider than a line (a file's or a folder's name, a path), anywhere between
// two of its characters, so that the box keeps to its ordinary width. QMessageBox's label breaks
// only between words: a box quoting a long name without a space would be as wide as the screen
// (QMessageBox's last resort), its frame past the screen's edges. The text itself is left as it
// is, nothing put in to break it, so that what is selected and copied is what the box says; the
// text layout breaks only between whole characters, never between a letter and its combining
// accent nor inside a pair of UTF-16 units. Selectable with the mouse, as the label was.
class MessageText final : public QTextEdit {
public:
    explicit MessageText(const QString& text) {
        // The label's own name, so that whatever finds the box's text by it finds the one shown.
        setObjectName(QStringLiteral("qt_msgbox_label"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setReadOnly(true);
        // Drawn as a label: the box's background, the label's colour of text.
        viewport()->setAutoFillBackground(false);
        QPalette colours = palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours.setBrush(g, QPalette::Text, colours.brush(g, QPalette::WindowText));
        setPalette(colours);
        document()->setDocumentMargin(0);
        document()->setUndoRedoEnabled(false);
        setPlainText(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Selectable as the label it stands for is (the style's choice for a message box's text).
    void takeInteraction(Qt::TextInteractionFlags labelFlags) {
        const Qt::TextInteractionFlags flags =
            labelFlags & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setTextInteractionFlags(flags);
        // As a label's: a click gives it the keyboard (for Ctrl+C), Tab passes it by.
        setFocusPolicy(flags & Qt::TextSelectableByKeyboard ? Qt::StrongFocus
                       : flags                              ? Qt::ClickFocus
                                                            : Qt::NoFocus);
        viewport()->setCursor(flags & Qt::TextSelectableByMouse ? Qt::IBeamCursor : Qt::ArrowCursor);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return qCeil(laidOut(width).height()); }

    // One line as wide as the text when it fits the widest line a box gives its text (QMessageBox's
    // own: half the screen, 500 pixels at most), else lines of that width. QMessageBox makes the
    // box as wide as this asks and as high as its lines at that width take.
    QSize minimumSizeHint() const override {
        const QScreen* on = screen();
        const int widest = std::min(on ? on->availableGeometry().width() / 2 : 500, 500);
        const int width = std::min(qCeil(laidOut(-1).width()), widest);
        return {width, heightForWidth(width)};
    }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    // Ctrl+C with nothing selected is the box's: it copies all the box says.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy) && !textCursor().hasSelection()) {
            event->ignore();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

private:
    // The text's size laid out in lines of `width` (one line to a paragraph when negative), as the
    // widget lays it out at that width.
    QSizeF laidOut(qreal width) const {
        const std::unique_ptr<QTextDocument> measure(document()->clone());
        measure->setTextWidth(width);
        return measure->size();
    }
};

// The button's text without its mnemonic marks ("&Yes" reads "Yes", "&&" reads "&").
QString withoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// The program's message box. One that must be answered with one of its buttons: Esc and the
// window's close do nothing. QMessageBox would take them as its lone No (or Abort) button, which
// for a question such as "save changes?" throws the user's work away. Its text shows in full, long
// names and all (MessageText), and Ctrl+C copies what it says.
class AnsweredBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool mustAnswer = false;

    // Puts the text shown in full (MessageText) in the place of the box's label, once the box is
    // laid out (its icon and buttons set). The label stays, hidden, with the same text: text() and
    // QMessageBox's sizing read it. A box laid out otherwise than in QMessageBox's grid keeps its
    // label.
    void showTextInFull() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* grid = qobject_cast<QGridLayout*>(layout());
        const int at = label && grid ? grid->indexOf(label) : -1;
        if (at < 0) return;
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(at, &row, &column, &rows, &columns);
        if (!shown_) shown_ = new MessageText(text());
        shown_->takeInteraction(label->textInteractionFlags());
        grid->removeWidget(label);
        label->hide();
        // Centred in its row as the label centred its text.
        grid->addWidget(shown_, row, column, rows, columns, Qt::AlignVCenter);
    }

protected:
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        // QMessageBox lays itself out anew for a new style, its label back in the text's place.
        if (event->type() == QEvent::StyleChange) showTextInFull();
    }
    void closeEvent(QCloseEvent* event) override {
        if (mustAnswer) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            copyAll();
            event->accept();
            return;
        }
        if (mustAnswer && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    // Ctrl+C on the box copies all it says, as a message box does on Windows (QMessageBox does
    // only there): its title, its text and its buttons as they stand, each between rules.
    void copyAll() {
        const QString rule = QStringLiteral("---------------------------\n");
        QList<QAbstractButton*> shown;
        for (QAbstractButton* b : buttons())
            if (b->isVisible()) shown.append(b);
        std::sort(shown.begin(), shown.end(), [this](const QAbstractButton* a, const QAbstractButton* b) {
            return a->mapTo(this, QPoint(0, 0)).x() < b->mapTo(this, QPoint(0, 0)).x();
        });
        QString names;
        for (const QAbstractButton* b : shown) names += withoutMnemonic(b->text()) + QStringLiteral("   ");
        QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule + text() +
                                              QLatin1Char('\n') + rule + names + QLatin1Char('\n') + rule);
    }

    MessageText* shown_ = nullptr;
};

class WidgetMessageBoxes final : public MessageBoxes {
public:
    MsgAnswer show(const MessageRequest& r) override {
        AnsweredBox box(QApplication::activeWindow());
        box.mustAnswer = !dismissable(r.buttons);
        box.setWindowTitle(r.title);
        // Message texts break lines with carriage returns alone, as the program's texts always have.
        QString text = r.text;
        text.replace("\r\n", "\n").replace('\r', '\n');
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (r.icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        }
        struct B { QMessageBox::StandardButton qt; MsgAnswer answer; };
        std::vector<B> buttons;
        switch (r.buttons) {
        case MsgButtons::Ok: buttons = {{QMessageBox::Ok, MsgAnswer::Ok}}; break;
        case MsgButtons::OkCancel:
            buttons = {{QMessageBox::Ok, MsgAnswer::Ok}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
            break;
        case MsgButtons::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, MsgAnswer::Abort}, {QMessageBox::Retry, MsgAnswer::Retry},
                       {QMessageBox::Ignore, MsgAnswer::Ignore}};
            break;
        case MsgButtons::YesNoCancel:
            buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No},
                       {QMessageBox::Cancel, MsgAnswer::Cancel}};
            break;
        case MsgButtons::YesNo:
            buttons = {{QMessageBox::Yes, MsgAnswer::Yes}, {QMessageBox::No, MsgAnswer::No}};
            break;
        case MsgButtons::RetryCancel:
            buttons = {{QMessageBox::Retry, MsgAnswer::Retry}, {QMessageBox::Cancel, MsgAnswer::Cancel}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const B& b : buttons) all |= b.qt;
        box.setStandardButtons(all);
        box.showTextInFull();
        const int clicked = box.exec();
        for (const B& b : buttons)
            if (clicked == b.qt) return b.answer;
        return escapeAnswer(r.buttons);
    }
};

WidgetMessageBoxes g_widgetBoxes;
MessageBoxes* g_boxes = nullptr;
ModalSurface* g_surface = nullptr;
std::function<void()> g_hook;
std::function<void(bool)> g_boxWatch;
int g_openBoxes = 0;

}  // namespace

bool dismissable(MsgButtons buttons) {
    return buttons != MsgButtons::YesNo && buttons != MsgButtons::AbortRetryIgnore;
}

MsgAnswer escapeAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgButtons::YesNo: return MsgAnswer::No;
    }
    return MsgAnswer::Cancel;
}

MessageBoxes& messageBoxes() { return g_boxes ? *g_boxes : g_widgetBoxes; }
void setMessageBoxes(MessageBoxes* boxes) { g_boxes = boxes; }
void setModalSurface(ModalSurface* surface) { g_surface = surface; }
void setModalHook(std::function<void()> hook) { g_hook = std::move(hook); }
bool messageBoxOpen() { return g_openBoxes > 0; }
void setMessageBoxWatch(std::function<void(bool)> watch) { g_boxWatch = std::move(watch); }

void beginModal() {
    if (g_hook) g_hook();
    if (g_surface) g_surface->freeze();
}

void endModal() {
    if (g_hook) g_hook();
    if (g_surface) g_surface->unfreeze();
}

MsgAnswer showMessage(const MessageRequest& request) {
    // Counted open before the watch is told, so that nothing the watch lets run takes it for closed.
    ++g_openBoxes;
    if (g_boxWatch) g_boxWatch(true);
    beginModal();
    const MsgAnswer answer = messageBoxes().show(request);
    endModal();
    --g_openBoxes;
    if (g_boxWatch) g_boxWatch(false);
    return answer;
}

MsgAnswer showMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) {
    return showMessage(MessageRequest{text, title, icon, buttons});
}

}  // namespace tv
