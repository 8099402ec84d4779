#pragma once
// Helpers of the engine suites: pictures, pixel comparison (support/pictures.h), office processes.
#include "platform/office/engine.h"
#include "support/pictures.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <ostream>

namespace tv::office {
// Readable values in test failures.
inline void PrintTo(const ClickAction& a, std::ostream* os) {
    *os << "{kind " << int(a.kind) << ", \"" << a.address.toStdString() << "\"}";
}
}  // namespace tv::office

namespace tvtest {

// Writes a PNG of `size` pixels at `dpi`, filled with `colour` and a white diagonal band (so
// that scaling and placement show in exports).
bool writePicture(const QString& path, QSize size, const QColor& colour, int dpi = 96);

// The text of the slide's first shape (the title placeholder of the fixture decks).
QString titleOf(tv::office::OfficeEngine& e, tv::office::PresentationId p, int slide);
QStringList titlesOf(tv::office::OfficeEngine& e, tv::office::PresentationId p);

// soffice.bin processes whose parent is this process.
QList<int> officeChildren();
// The soffice.bin processes of this process that `start` brought up: those there after it ran and
// not before.
template <class Start>
QList<int> officesStartedBy(Start&& start) {
    const QList<int> before = officeChildren();
    start();
    QList<int> started;
    for (int pid : officeChildren())
        if (!before.contains(pid)) started << pid;
    return started;
}
// The files the process `pid` has mapped, its libraries among them, as /proc lists them; empty
// when it cannot be read.
QByteArray mappedFiles(int pid);
// True when the process is gone (or a zombie) within `ms`.
bool waitUntilGone(int pid, int ms);
bool processGone(int pid);

}  // namespace tvtest
