#include "support/xserver.h"

#include <QElapsedTimer>
#include <QStandardPaths>

namespace tvtest {

XServer::XServer(int width, int height) : process_(std::make_unique<QProcess>()) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) {
        error_ = "Xvfb is not installed";
        return;
    }
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(xvfb, {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(width).arg(height),
                           "-nolisten", "tcp", "-noreset"});
    if (!process_->waitForStarted(5000)) {
        error_ = "Xvfb did not start";
        return;
    }
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!out.contains('\n') && t.elapsed() < 10000 && process_->state() == QProcess::Running) {
        process_->waitForReadyRead(200);
        out += process_->readAllStandardOutput();
    }
    const QByteArray number = out.trimmed();
    if (number.isEmpty()) {
        error_ = "Xvfb reported no display: " + QString::fromLocal8Bit(process_->readAllStandardError());
        return;
    }
    display_ = ":" + QString::fromLatin1(number);
}

XServer::~XServer() {
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) process_->kill();
        process_->waitForFinished(1000);
    }
}

}  // namespace tvtest
