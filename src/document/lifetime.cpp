/*
 * Parses, compares and formats the DDMMYYYY lifetime dates. judgeLifetime parses both stored dates
 * and compares today with them as (year, month, day) tuples, so the order of the stored text
 * itself never matters.
 */
#include "document/lifetime.h"

#include <tuple>

namespace tv {

std::optional<LifetimeDate> parseLifetimeDate(const QString& text) {
    if (text.size() != 8) return std::nullopt;
    for (QChar c : text)
        if (c < QChar(u'0') || c > QChar(u'9')) return std::nullopt;
    const LifetimeDate d{text.left(2).toInt(), text.mid(2, 2).toInt(), text.mid(4, 4).toInt()};
    if (d.day == 0 || d.month == 0 || d.year == 0) return std::nullopt;
    return d;
}

LifetimeVerdict judgeLifetime(const QString& startDate, const QString& endDate, const QDate& today) {
    const auto start = parseLifetimeDate(startDate);
    if (!start) return LifetimeVerdict::Inside;
    // Tuples compare month before day, so 31 January 2026 lies before 1 February 2026. An end date
    // that does not parse leaves only the start check.
    const auto now = std::make_tuple(today.year(), today.month(), today.day());
    if (now < std::make_tuple(start->year, start->month, start->day)) return LifetimeVerdict::BeforeStart;
    const auto end = parseLifetimeDate(endDate);
    if (end && now > std::make_tuple(end->year, end->month, end->day)) return LifetimeVerdict::AfterEnd;
    return LifetimeVerdict::Inside;
}

QString lifetimeDateText(const QDate& date) {
    return QStringLiteral("%1%2%3")
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.year());
}

QString lifetimeDateLabel(const QDate& date) {
    static const char* const kMonthNames[13] = {"",       "January",   "February", "March",    "April",
                                                "May",    "June",      "July",     "August",   "September",
                                                "October", "November", "December"};
    // An invalid date uses index 0, the empty name, so the lookup never reads outside the table.
    const int m = date.isValid() ? date.month() : 0;
    return QStringLiteral("%1 %2 %3").arg(date.day()).arg(QLatin1String(kMonthNames[m])).arg(date.year());
}

}  // namespace tv
