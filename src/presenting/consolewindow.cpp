/*
 * Shows the console as a modal dialog over a ConsoleController. It loads the backgrounds and
 * button pictures from the application's dat folder, paints the controller's model, and turns
 * mouse, key and close events into model or controller calls. run makes a first cycle before exec,
 * then a timer calls cycle on each tick until it returns false. The controller's changed callback
 * repaints through refresh, which also ends the dialog once the controller is finished. Keys typed
 * into the notes box act once and are then passed on to the box.
 */
#include "presenting/consolewindow.h"

#include "core/picturecodec.h"
#include "platform/messagebox.h"
#include "presenting/consoleart.h"
#include "presenting/showlog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextEdit>
#include <QToolTip>

#include <utility>

namespace tv::presenting {

using G = ConsoleGeometry;

ConsoleWindow::ConsoleWindow(ConsoleController& controller, const QString& appPath, const QString& productName,
                             QWidget* parent)
    : QDialog(parent), controller_(controller) {
    setWindowTitle(QStringLiteral("Slideshow Controller"));
    setFixedSize(G::kWidth, G::kHeight);
    // Mouse tracking delivers move events with no button held, and these drive the hover pictures.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (parent) setWindowIcon(parent->windowIcon());

    const QString dat = appPath + QStringLiteral("/dat/");
    // Backgrounds go to slots 1 and 2, the indices paintEvent picks for notes-large and
    // notes-small.
    for (int layout : {1, 2}) {
        const qint32 e = decodeGraphicFile(dat + art::backgroundFileName(layout), backgrounds_[std::size_t(layout)]);
        if (layout == 1) loadError_ = e;
    }
    for (int i = 0; i < pic::kCount; ++i) loadError_ = decodeGraphicFile(dat + art::storeFileName(i), store_[std::size_t(i)]);
    end_ = art::endPicture(QSize(G::kNextW, G::kNextH));

    notes_ = new QTextEdit(this);
    notes_->setReadOnly(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    notes_->setFont(f);
    // The filter lets keys typed in the notes box also act as console keys (see eventFilter).
    notes_->installEventFilter(this);
    notes_->setFocusPolicy(Qt::StrongFocus);

    controller_.changed = [this] { refresh(); };
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    refresh();

    // The window still opens after the warning. paintEvent skips missing button pictures and fills
    // a plain colour for a missing background.
    if (loadError_ > 0)
        showMessage(QStringLiteral("There has been an error loading the graphics for the slide show window.") +
                        QStringLiteral("\r\r") + QStringLiteral("Re-installation of ") + productName +
                        QStringLiteral(" is recommended, otherwise this window may not be displayed correctly."),
                    QStringLiteral("ERROR - %1").arg(loadError_), MsgIcon::Warning, MsgButtons::Ok);
}

void ConsoleWindow::run(const std::function<void()>& shown) {
    // Lets the link action process pending events, which firstCycle also does before the dialog's
    // loop runs.
    controller_.letEventsRun = [] { QCoreApplication::processEvents(); };
    // The first pass before the window opens, so that it never shows without its pictures.
    controller_.firstCycle();
    shown_ = shown;
    // Deferred to the dialog's own event loop, so the timer starts and focus is taken only once
    // exec runs.
    QTimer::singleShot(0, this, [this] {
        timer_.start();
        setFocus();
    });
    qCInfo(showLog, "console: open");
    exec();
    qCInfo(showLog, "console: closed");
    timer_.stop();
    // Cleared so the controller never calls into this window after run returns.
    controller_.changed = nullptr;
    controller_.letEventsRun = nullptr;
}

void ConsoleWindow::tick() {
    if (!controller_.cycle()) {
        timer_.stop();
        // Ends exec. cycle returns false once the show ended or exit or close was chosen.
        accept();
    }
}

void ConsoleWindow::refresh() {
    const ConsoleModel& m = controller_.model;
    const LayoutGeometry l = layoutGeometry(m.notesLarge);
    notes_->setGeometry(G::kNotesX, l.notesTop, G::kNotesW, l.notesHeight);
    // setPlainText is called only on a change, since it would reset the caret and scroll position
    // on every refresh.
    if (notes_->toPlainText() != m.notes) notes_->setPlainText(m.notes);
    update();
    if (showLog().isInfoEnabled() && !m.counter.isEmpty()) {
        const QString state =
            QStringLiteral("console: \"%1\" %2, next %3, %4, notes \"%5\"")
                .arg(m.counter, m.notesLarge ? QStringLiteral("notes-large") : QStringLiteral("notes-small"),
                     m.enabled[kNext] ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                     m.nextIsEnd ? QStringLiteral("end picture")
                                 : controller_.nextPicture.isNull() ? QStringLiteral("no next picture") : QStringLiteral("next picture"),
                     m.notes);
        // logged_ keeps the last line, so each state is logged once.
        if (state != logged_) qCInfo(showLog).noquote() << (logged_ = state);
    }
    // Exit marks the controller finished and notifies, so the dialog closes from here. The
    // visibility test keeps accept from running during the constructor's refresh.
    if (controller_.finished() && isVisible()) {
        timer_.stop();
        accept();
    }
}

int ConsoleWindow::buttonAt(QPoint p) const {
    // Rectangles are tried in button order, so where two overlap the lower index wins. The notes
    // buttons at x 359 and 421, each 81 wide, share x 421 to 439, which goes to kNotesLarge.
    for (int b = 0; b < kButtonCount; ++b)
        if (QRect(G::kButtonX[b], G::kButtonY[b], G::kButtonW, G::kButtonH).contains(p)) return b;
    return -1;
}

QString ConsoleWindow::toolTipFor(int button) const {
    switch (button) {
    case kPrevious: return QStringLiteral("Previous slide");
    case kNext: return QStringLiteral("Next slide");
    case kExit: return QStringLiteral("End the slide show");
    case kLink: {
        const ConsoleModel& m = controller_.model;
        if (m.linkType == LinkType::None) return QStringLiteral("This slide has no linked source");
        return QStringLiteral("Open or close the slide's source");
    }
    case kNotesLarge: return QStringLiteral("Large notes");
    case kNotesSmall: return QStringLiteral("Current slide and notes");
    default: return QString();
    }
}

bool ConsoleWindow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipFor(buttonAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        // Returning true keeps the dialog's default tooltip handling from running. Outside every
        // button the tip is hidden.
        return true;
    }
    return QDialog::event(event);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
    // The window's close box: the show ends with the window, as with exit.
    controller_.windowClosed();
    timer_.stop();
    event->accept();
    // accept ends exec when the close came while the dialog was running.
    if (isVisible()) accept();
}

void ConsoleWindow::paintEvent(QPaintEvent*) {
    // shown is queued once, after the first paint, so the caller learns the window is on screen.
    // exchange clears it so later paints skip it.
    if (shown_) QTimer::singleShot(0, this, std::exchange(shown_, nullptr));
    const ConsoleModel& m = controller_.model;
    QPainter p(this);
    const QImage& bg = backgrounds_[m.notesLarge ? 1 : 2];
    if (!bg.isNull())
        p.drawImage(0, 0, bg);
    else
        p.fillRect(rect(), QColor(20, 22, 28));
    // The current slide's picture is drawn only in notes-small, since notes-large gives its place
    // to the notes.
    if (!m.notesLarge && !controller_.currentPicture.isNull())
        p.drawImage(G::kCurrentX, G::kCurrentY, controller_.currentPicture);
    if (m.nextIsEnd)
        p.drawImage(G::kNextX, G::kNextY, end_);
    else if (!controller_.nextPicture.isNull())
        p.drawImage(G::kNextX, G::kNextY, controller_.nextPicture);
    for (int b = 0; b < kButtonCount; ++b) {
        const int index = m.picture[std::size_t(b)];
        // An index outside the store, or a picture that failed to load, is skipped, leaving the
        // background visible.
        if (index >= 0 && index < pic::kCount && !store_[std::size_t(index)].isNull())
            p.drawImage(G::kButtonX[b], G::kButtonY[b], store_[std::size_t(index)]);
    }
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(G::kCounterX, G::kCounterY, G::kCounterW, G::kCounterH), Qt::AlignLeft | Qt::AlignVCenter, m.counter);
}

void ConsoleWindow::keyPressEvent(QKeyEvent* event) {
    // A key the notes box passed on comes here after the box: it has acted already.
    if (forwarding_) return;
    controller_.keyPressed(event->key());
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    // A key in the notes box acts once, and also does its own work there (an arrow moves the
    // caret).
    if (watched == notes_ && event->type() == QEvent::KeyPress && !forwarding_) {
        auto* key = static_cast<QKeyEvent*>(event);
        controller_.keyPressed(key->key());
        // The copy is sent with forwarding_ set, so this filter lets it through and keyPressEvent
        // drops it if the box passes it on. The original is consumed by returning true.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
        forwarding_ = true;
        QCoreApplication::sendEvent(notes_, &copy);
        forwarding_ = false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ConsoleWindow::mousePressEvent(QMouseEvent* event) {
    // The pressed button is kept for the release, which acts on it wherever the pointer is by
    // then.
    pressed_ = buttonAt(event->position().toPoint());
    if (pressed_ >= 0) controller_.model.pressed(pressed_);
    update();
}

void ConsoleWindow::mouseMoveEvent(QMouseEvent* event) {
    const int b = buttonAt(event->position().toPoint());
    if (b >= 0)
        controller_.model.movedOver(b);
    else
        controller_.model.movedOverBackground();
    update();
}

void ConsoleWindow::mouseReleaseEvent(QMouseEvent*) {
    const int b = pressed_;
    pressed_ = -1;
    // A release after a press outside every button does nothing.
    if (b >= 0) controller_.buttonReleased(b);
    update();
}

}  // namespace tv::presenting
