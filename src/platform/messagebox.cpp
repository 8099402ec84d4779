#include "platform/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <vector>

namespace tv {
namespace {

// A box that must be answered with one of its buttons: Esc and the window's close do nothing.
// QMessageBox would take them as its lone No (or Abort) button, which for a question such as
// "save changes?" throws the user's work away.
class AnsweredBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool mustAnswer = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (mustAnswer) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (mustAnswer && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

// The text with a place to break its line anywhere in a run of characters without a space that
// is longer than kLongRun (a file's or a folder's name, a path): a zero-width space after each of
// its characters, so its lines fill the box. A box whose line cannot break is as wide as the
// screen (QMessageBox's last resort), its frame past the screen's edges; broken, the box keeps to
// its ordinary width. Runs of ordinary words are left whole.
constexpr int kLongRun = 32;

QString breakableText(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace()) ++end;
        if (end - i > kLongRun) {
            for (qsizetype k = i; k < end; ++k) {
                out += text[k];
                if (k + 1 < end && !text[k].isHighSurrogate()) out += QChar(0x200B);
            }
        } else {
            out += QStringView(text).mid(i, end - i);
        }
        while (end < text.size() && text[end].isSpace()) out += text[end++];
        i = end;
    }
    return out;
}

class WidgetMessageBoxes final : public MessageBoxes {
public:
    MsgAnswer show(const MessageRequest& r) override {
        AnsweredBox box(QApplication::activeWindow());
        box.mustAnswer = !dismissable(r.buttons);
        box.setWindowTitle(r.title);
        // Message texts break lines with carriage returns alone, as the program's texts always have.
        QString text = r.text;
        text.replace("\r\n", "\n").replace('\r', '\n');
        box.setText(breakableText(text));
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
