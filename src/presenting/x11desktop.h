#pragma once
// The show's windows and the source links' windows on the X display, and the desktop's handler
// for opening a link (xdg-open).
#include "platform/x11windows.h"
#include "presenting/player.h"
#include "presenting/sourcelinks.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace tv::presenting {

class X11Desktop : public SourceDesktop, public ShowWindows {
public:
    explicit X11Desktop(const QString& display = QString());
    ~X11Desktop() override;

    // SourceDesktop
    std::vector<Window> windows() override;
    void close(std::uint64_t id) override { x_.closeWindow(id); }
    void placeOnTop(std::uint64_t id, const QRect& area) override;
    void open(const QString& address, const QString& folder) override;

    // ShowWindows
    std::uint64_t find(const QString& title, qint64 processId) override;
    QRect geometry(std::uint64_t window) override { return x_.geometry(window); }
    void drawCurtain(const QRect& area, std::uint64_t inSight) override;
    void liftCurtain() override;
    void passPresses(std::function<void(QPoint)> onPress) override { onPress_ = std::move(onPress); }
    void closeOpening() override;

private:
    // The curtain's black windows over the area, around the place of the window kept in sight,
    // and the window that takes the presses on that place.
    void hang(const QRect& opening);
    // The presses the catcher took; with `andClose` it goes, and presses go through from then on.
    std::vector<QPoint> takePresses(bool andClose);
    void pass(const std::vector<QPoint>& presses);

    X11Windows x_;
    std::function<void(QPoint)> onPress_;
    std::uint64_t catcher_ = 0;  // one of curtain_
    bool openingClosed_ = false;  // presses on the opening go through until the next curtain
    std::vector<std::uint64_t> curtain_;
    QRect curtainArea_;
    std::uint64_t inSight_ = 0;
    QRect opening_;
    QTimer follower_;  // moves the opening with the window kept in sight while the curtain is drawn
    class Raiser;
    std::unique_ptr<Raiser> raiser_;  // raises the curtain again and again while it is drawn
};

}  // namespace tv::presenting
