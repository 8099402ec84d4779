#pragma once
// The main picture: the widget that shows the workspace's composed picture. It never draws
// anything itself; it copies the ready picture to the screen. While a modal box is up it shows a
// frozen copy, so the box never leaves a hole in the window.
#include <QImage>
#include <QWidget>

namespace tv {

class MainPicture : public QWidget {
public:
    explicit MainPicture(QWidget* parent = nullptr);

    // The picture to show (owned by the workspace); nullptr shows black.
    void setPicture(const QImage* picture);
    void freeze();
    void unfreeze();
    bool frozen() const { return frozen_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* picture_ = nullptr;
    QImage frozenCopy_;
    bool frozen_ = false;
};

}  // namespace tv
