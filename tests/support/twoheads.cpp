/*
 * Starts a private Xorg on the dummy driver and turns it into two side-by-side 1280 x 800 heads.
 * The constructor writes kConfig into the temporary directory, starts Xorg with it, reads the
 * display number Xorg prints and runs xrandr twice. The first step that fails sets error_ and
 * returns, leaving display_ empty so started() is false. The destructor stops the server.
 */
#include "support/twoheads.h"
#include "support/child_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

namespace tvtest {

namespace {

// A single 1280x800R mode and a virtual screen of 2560 x 800, wide enough for two such heads side
// by side. Input devices are not added automatically.
const char* const kConfig = R"(Section "ServerFlags"
  Option "DontVTSwitch" "true"
  Option "AllowMouseOpenFail" "true"
  Option "PciForceNone" "true"
  Option "AutoEnableDevices" "false"
  Option "AutoAddDevices" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Option "ReducedBlanking"
  Modeline "1280x800R" 71.00 1280 1328 1360 1440 800 803 809 823 +hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2560 800
    Modes "1280x800R"
  EndSubSection
EndSection
)";

}  // namespace

TwoHeadServer::TwoHeadServer() : process_(std::make_unique<QProcess>()) {
    const QString xorg = QStandardPaths::findExecutable("Xorg");
    const QString xrandr = QStandardPaths::findExecutable("xrandr");
    if (xorg.isEmpty() || xrandr.isEmpty()) {
        error_ = QStringLiteral("%1 is not installed (see tools/setup.sh)").arg(xorg.isEmpty() ? "Xorg" : "xrandr");
        return;
    }
    const QString config = dir_.filePath("xorg.conf");
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly) || f.write(kConfig) < 0) {
        error_ = "cannot write the server's configuration";
        return;
    }
    f.close();
    endWithTheTest(*process_);
    // -displayfd 1 has Xorg pick a free display number and write it to its standard output, which
    // is read below.
    process_->start(xorg, {"-displayfd", "1", "-config", config, "-noreset", "-nolisten", "tcp", "-logfile",
                           dir_.filePath("xorg.log")});
    if (!process_->waitForStarted(5000)) {
        error_ = "Xorg did not start";
        return;
    }
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Reads until a full line arrives, 15 s pass or Xorg exits: an output of 3 and a newline gives
    // the display :3.
    while (!out.contains('\n') && t.elapsed() < 15000 && process_->state() == QProcess::Running) {
        process_->waitForReadyRead(200);
        out += process_->readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    if (number.isEmpty()) {
        error_ = "Xorg reported no display: " + QString::fromLocal8Bit(process_->readAllStandardError().right(2000));
        return;
    }
    const QString display = ":" + QString::fromLatin1(number);
    const QStringList env = {"-display", display};
    // DUMMY1 is given the mode first, then both outputs take it, with DUMMY1 to the right of the
    // primary DUMMY0. A nonzero result from either run fails the set-up.
    if (QProcess::execute(xrandr, env + QStringList{"--addmode", "DUMMY1", "1280x800R"}) != 0 ||
        QProcess::execute(xrandr, env + QStringList{"--output", "DUMMY0", "--mode", "1280x800R", "--primary", "--output",
                                                   "DUMMY1", "--mode", "1280x800R", "--right-of", "DUMMY0"}) != 0) {
        error_ = "xrandr could not set up the second head";
        return;
    }
    display_ = display;
}

TwoHeadServer::~TwoHeadServer() {
    // Asks Xorg to end, kills it if it has not ended after 5 s, then waits up to 2 s more.
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) process_->kill();
        process_->waitForFinished(2000);
    }
}

}  // namespace tvtest
