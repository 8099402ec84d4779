#include "powerpoint/slidekeys.h"

#include <QRegularExpression>
#include <cmath>

namespace tv {
namespace {

const QString kMarker = QStringLiteral(".ppt_");

// The whole part of a plain decimal number ("12", "7.5"); nothing for any other text.
std::optional<qint64> wholeNumber(const QString& text) {
    // Anchored on both ends, so signs, spaces and exponents are refused; at most fifteen digits
    // keeps the value exact as a double and within qint64. "7." also matches, and since the value
    // is never negative, floor simply drops the fraction.
    static const QRegularExpression number(QStringLiteral(R"(^\d{1,15}(\.\d*)?$)"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    return static_cast<qint64>(std::floor(text.toDouble()));
}

}  // namespace

QString getSlideName(const QString& key) {
    const qsizetype p = key.indexOf(kMarker);  // 0-based; -1 when absent
    // p is the index of the marker's dot, so p + 4 characters run through "ppt": "Budget.ppt_12"
    // has p = 6 and gives left(10) = "Budget.ppt". Without a marker p = -1 and left(3) remains.
    return key.left(p + 1 + 3);
}

QString appendNumber(const QStringList& slideNames, const QString& fileName) {
    qint64 highest = 1;
    for (const QString& name : slideNames) {
        const qsizetype p = name.indexOf(kMarker);
        // size - (p + 1) counts from "ppt_" onward, so it must exceed 4: "Budget.ppt_" (size 11, p
        // = 6) gives 4 and is skipped.
        if (p < 0 || name.size() - (p + 1) <= 4) continue;  // something must follow the marker
        if (getSlideName(name) != fileName) continue;
        const std::optional<qint64> n = wholeNumber(name.mid(p + kMarker.size()));
        if (!n) continue;
        // Starting from 1 means no matching name gives "_1", and "_0" leaves it at 1. For
        // "B.ppt_3" and "B.ppt_7.5" the highest becomes 8, giving "_8".
        if (*n >= highest) highest = *n + 1;
    }
    return QStringLiteral("_%1").arg(highest);
}

office::Result<QString> appendNumber(office::OfficeEngine& engine, office::PresentationId presentation,
                                     const QString& fileName) {
    const office::Result<int> count = engine.slideCount(presentation);
    if (!count) return office::Result<QString>(count);
    QStringList names;
    // The engine numbers slides from 1.
    for (int i = 1; i <= *count; ++i) {
        const office::Result<QString> name = engine.slideName(presentation, i);
        if (!name) return name;
        names << *name;
    }
    return appendNumber(names, fileName);
}

}  // namespace tv
