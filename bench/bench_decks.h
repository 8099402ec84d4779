// What the engine benchmarks share: the deck they time and the printing of their figures.
#pragma once

#include "platform/office/engine.h"

#include <QColor>
#include <QFile>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <vector>

namespace tvbench {

// A deck of `count` on-screen slides, each with a title, a coloured background, a rectangle and
// notes, so an export has some work to do. `withBody` fills the text box under the title too.
inline bool makeDeck(tv::office::OfficeEngine& engine, const QString& path, int count, bool withBody = false) {
    const auto p = engine.add();
    if (!p || !engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen)) return false;
    for (int i = 1; i <= count; ++i) {
        if (!engine.addSlide(*p, i, tv::office::SlideLayout::TitleAndText)) return false;
        if (!engine.setShapeText(*p, i, 1, QStringLiteral("Slide %1").arg(i))) return false;
        if (withBody &&
            !engine.setShapeText(*p, i, 2, QStringLiteral("The point of slide %1, made plainly").arg(i)))
            return false;
        if (!engine.setSlideBackground(*p, i, QColor::fromHsv((i * 37) % 360, 120, 240))) return false;
        if (!engine.addRectangle(*p, i, QRectF(420, 250, 200, 150), QColor::fromHsv((i * 53) % 360, 200, 200)))
            return false;
        if (!engine.setNotesText(*p, i, QStringLiteral("Notes %1").arg(i))) return false;
    }
    return engine.saveAs(*p, path).ok() && engine.close(*p).ok();
}

inline double ms(qint64 ns) { return double(ns) / 1e6; }

// The middle of the figures (the upper one of an even count); 0 for none.
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The machine's load over the last 1, 5 and 15 minutes, printed beside the figures; "?" unknown.
inline QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

}  // namespace tvbench
