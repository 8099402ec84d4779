#pragma once
// The main picture: the widget that shows the workspace's composed picture. It never draws
// anything itself; it copies the ready picture to the screen. While a modal box is up it shows a
// frozen copy, so the box never leaves a hole in the window.
#include <QImage>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;

namespace tv {

// Where the main picture's pointer events go: pixel position, the button, and the Shift and Ctrl
// keys as they were at the event.
class PictureInput {
public:
    enum class Button { None, Left, Right };
    struct Event {
        double x = 0;
        double y = 0;
        Button button = Button::None;
        bool shift = false;
        bool ctrl = false;
    };
    virtual ~PictureInput() = default;
    virtual void picturePressed(const Event& e) = 0;
    virtual void pictureMoved(const Event& e) = 0;
    virtual void pictureReleased(const Event& e) = 0;
    // A key went down or up while the picture had the focus (Qt key code).
    virtual void pictureKey(int key, bool down, bool shift, bool ctrl) = 0;
    // The wheel turned over the picture at (x, y): `rows` rows on (negative: back).
    virtual void pictureWheel(double x, double y, int rows) = 0;
};

class MainPicture : public QWidget {
public:
    explicit MainPicture(QWidget* parent = nullptr);

    // The picture to show (owned by the workspace); nullptr shows black.
    void setPicture(const QImage* picture);
    void freeze();
    void unfreeze();
    bool frozen() const { return frozen_; }
    void setInput(PictureInput* input) { input_ = input; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PictureInput* input_ = nullptr;
    const QImage* picture_ = nullptr;
    QImage frozenCopy_;
    bool frozen_ = false;
    int wheelRemainder_ = 0;  // eighths of a degree not yet a whole notch
};

}  // namespace tv
