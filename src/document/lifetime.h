#pragma once
// Presentation lifetimes: a start date before which a custom presentation is hidden and an end
// date after which it is hidden or removed. Dates are stored as eight digits DDMMYYYY.
// One rule serves the loader, the open command and the library.
#include <QDate>
#include <QString>
#include <optional>

namespace tv {

enum class LifetimeVerdict { BeforeStart, Inside, AfterEnd };

struct LifetimeDate {
    int day = 0;
    int month = 0;
    int year = 0;
};

// A stored date: exactly eight digits DDMMYYYY whose day, month and year are not zero.
// Anything else (empty, shorter, longer, other characters, "00" fields) means "no date".
std::optional<LifetimeDate> parseLifetimeDate(const QString& text);

// Where `today` lies in the lifetime. No start date: no lifetime at all (Inside). A start date
// and no end date: only the start counts, so it never expires. The start and end days
// themselves lie inside. Dates compare by year, then month, then day.
LifetimeVerdict judgeLifetime(const QString& startDate, const QString& endDate, const QDate& today);
inline bool isInLifetime(const QString& startDate, const QString& endDate, const QDate& today) {
    return judgeLifetime(startDate, endDate, today) == LifetimeVerdict::Inside;
}

// The stored form of a date: day and month with two digits, then the year ("05032006").
QString lifetimeDateText(const QDate& date);
// The label form: day without a leading zero, the month's name, the year ("9 December 2026").
QString lifetimeDateLabel(const QDate& date);

}  // namespace tv
