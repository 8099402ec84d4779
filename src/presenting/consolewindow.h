#pragma once
// The presenter console window, "Slideshow Controller": draws the console's state (consolemodel.h)
// with its pictures, passes its keys, pointer and timer to the console's controller, and closes
// itself once the show has ended or exit was chosen.
#include "presenting/consolecontroller.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <array>
#include <functional>

class QTextEdit;

namespace tv::presenting {

class ConsoleWindow : public QDialog {
    Q_OBJECT
public:
    // Loads the pictures from `appPath` + "/dat"; reports a picture that could not be loaded.
    ConsoleWindow(ConsoleController& controller, const QString& appPath, const QString& productName,
                  QWidget* parent = nullptr);

    // How often the run loop looks at the show.
    static constexpr int kTickMs = 50;

    // The first pass, then the window and the run loop on a timer; returns when the loop has
    // ended. The window opens with the show's pictures; `shown` is called once it has been drawn
    // on the screen.
    void run(const std::function<void()>& shown = {});
    QTextEdit* notesBox() const { return notes_; }
    const ConsoleModel& model() const { return controller_.model; }
    // The picture loading's error number (0 when every picture loaded).
    int loadError() const { return loadError_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // The close box ends the show, as exit does; nothing keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}  // Esc does not end the show; exit and the close box do

private:
    int buttonAt(QPoint p) const;
    QString toolTipFor(int button) const;
    void refresh();
    void tick();

    ConsoleController& controller_;
    QTextEdit* notes_ = nullptr;
    std::array<QImage, 31> store_;
    std::array<QImage, 3> backgrounds_;
    QImage end_;
    QTimer timer_;
    std::function<void()> shown_;  // until the window's first paint
    int pressed_ = -1;
    bool forwarding_ = false;
    int loadError_ = 0;
    QString logged_;  // the state last written to the show's log
};

}  // namespace tv::presenting
