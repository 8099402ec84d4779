/*
 * A widget that copies the workspace's picture to the screen and passes its pointer, key and wheel
 * events on to a PictureInput. It keeps a pointer to the picture rather than a copy, so each
 * repaint shows whatever the workspace has drawn by then. freeze takes a copy and paints that
 * until unfreeze. With no input set, keys and the wheel go on to QWidget, and mouse events are
 * dropped.
 */
#include "workspace/mainpicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tv {

MainPicture::MainPicture(QWidget* parent) : QWidget(parent) {
    // paintEvent covers every pixel of the exposed rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // StrongFocus lets the picture take the focus and receive the key events forwarded below.
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers moves with no button held, which the input needs to light hot spots under
    // the pointer.
    setMouseTracking(true);
}

void MainPicture::setPicture(const QImage* picture) {
    // The image must stay alive while it is set; nullptr paints black.
    picture_ = picture;
    update();
}

void MainPicture::freeze() {
    // Freezing with no picture leaves a null copy, which paints black.
    frozenCopy_ = picture_ ? picture_->copy() : QImage();
    frozen_ = true;
    update();
}

void MainPicture::unfreeze() {
    frozen_ = false;
    frozenCopy_ = QImage();
    update();
}

namespace {

PictureInput::Event pictureEvent(const QMouseEvent* e, Qt::MouseButton button) {
    PictureInput::Event out;
    out.x = e->position().x();
    out.y = e->position().y();
    // Any other button, such as the middle one, reaches the input as None.
    out.button = button == Qt::LeftButton    ? PictureInput::Button::Left
                 : button == Qt::RightButton ? PictureInput::Button::Right
                                             : PictureInput::Button::None;
    out.shift = e->modifiers().testFlag(Qt::ShiftModifier);
    out.ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    return out;
}

}  // namespace

void MainPicture::mousePressEvent(QMouseEvent* event) {
    if (input_) input_->picturePressed(pictureEvent(event, event->button()));
}

void MainPicture::mouseMoveEvent(QMouseEvent* event) {
    // While a button is held the move carries it, as a drag needs to know.
    const Qt::MouseButton held = event->buttons().testFlag(Qt::LeftButton)    ? Qt::LeftButton
                                 : event->buttons().testFlag(Qt::RightButton) ? Qt::RightButton
                                                                              : Qt::NoButton;
    if (input_) input_->pictureMoved(pictureEvent(event, held));
}

void MainPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (input_) input_->pictureReleased(pictureEvent(event, event->button()));
}

void MainPicture::keyPressEvent(QKeyEvent* event) {
    // QWidget's handler ignores the event, so the key passes on to the parent.
    if (!input_) return QWidget::keyPressEvent(event);
    const Qt::KeyboardModifiers m = event->modifiers();
    input_->pictureKey(event->key(), true, m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier));
}

void MainPicture::keyReleaseEvent(QKeyEvent* event) {
    if (!input_) return QWidget::keyReleaseEvent(event);
    // Auto-repeat releases are dropped so a held key reports a single release; its repeated
    // presses still pass.
    if (event->isAutoRepeat()) return;
    const Qt::KeyboardModifiers m = event->modifiers();
    input_->pictureKey(event->key(), false, m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier));
}

void MainPicture::wheelEvent(QWheelEvent* event) {
    if (!input_) return QWidget::wheelEvent(event);
    // One row per notch (120 eighths of a degree); fine-grained wheels add up to notches.
    wheelRemainder_ += event->angleDelta().y();
    // Three steps of +50 add up to 150, which gives one notch and leaves 30. Division truncates
    // toward zero, so a backward remainder stays negative.
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    // The sign is flipped, so turning the wheel forward (positive y) scrolls back.
    if (notches != 0) input_->pictureWheel(event->position().x(), event->position().y(), -notches);
    event->accept();
}

void MainPicture::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QImage* shown = frozen_ ? &frozenCopy_ : picture_;
    const QRect r = event->rect();
    if (shown && !shown->isNull()) {
        // Only the exposed part r is copied, from the same position in the image.
        p.drawImage(r.topLeft(), *shown, r);
        // Whatever the picture does not cover (a resize not yet drawn) stays black.
        const QRegion rest = QRegion(r).subtracted(QRegion(shown->rect()));
        for (const QRect& part : rest) p.fillRect(part, Qt::black);
    } else {
        p.fillRect(r, Qt::black);
    }
}

}  // namespace tv
