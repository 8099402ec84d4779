#pragma once
// A private X server with two monitors side by side (1280 x 800 each): Xorg with the dummy video
// driver on a free display number (-displayfd), the second head added with xrandr. Ended with the
// object, or with the test process when that ends first.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tvtest {

class TwoHeadServer {
public:
    TwoHeadServer();
    ~TwoHeadServer();
    bool started() const { return !display_.isEmpty(); }
    QString display() const { return display_; }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    QString display_;
    QString error_;
};

}  // namespace tvtest
