#include "core/numeric.h"

#include <cmath>

namespace tv {

std::int64_t intFloor(double x) { return static_cast<std::int64_t>(std::floor(x)); }

std::int64_t roundHalfEven(double x) {
    const double r = std::nearbyint(x);  // the default rounding mode is to nearest, ties to even
    return static_cast<std::int64_t>(r);
}

double val(const QString& text) {
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] { while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i; };
    skipBlanks();
    QString num;
    if (i < n && (text[i] == '+' || text[i] == '-')) num += text[i++];
    skipBlanks();
    bool digits = false;
    while (i < n && text[i].isDigit()) { num += text[i++]; digits = true; }
    if (i < n && text[i] == '.') {
        num += text[i++];
        while (i < n && text[i].isDigit()) { num += text[i++]; digits = true; }
    }
    if (!digits) return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        int j = i + 1;
        QString exp = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        bool expDigits = false;
        while (j < n && text[j].isDigit()) { exp += text[j++]; expDigits = true; }
        if (expDigits) num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace tv
