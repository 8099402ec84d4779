#pragma once
// The splash window: the picture "dat/sp.kvg" (an ordinary picture file) while the main window
// loads. No picture, no splash.
#include <QImage>
#include <QWidget>

namespace tv {

class Splash : public QWidget {
public:
    // Loads the picture; check loaded() before showing.
    explicit Splash(const QString& appPath);
    bool loaded() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent*) override {}  // a click changes nothing

private:
    QImage picture_;
};

}  // namespace tv
