#include "document/text_encoding.h"

#include "core/cp1252.h"

#include <deque>
#include <vector>

namespace tv {
namespace {

// Moving character j to the end for j = 1..L is the same as repeatedly sending the front of a
// queue to its back and then taking the new front out: the positions come out in that order.
// This gives the permutation in linear time instead of the quadratic run of swaps.
std::vector<int> forwardOrder(int length) {
    std::deque<int> queue;
    for (int i = 0; i < length; ++i) queue.push_back(i);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(length));
    while (!queue.empty()) {
        queue.push_back(queue.front());
        queue.pop_front();
        order.push_back(queue.front());
        queue.pop_front();
    }
    return order;
}

int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;  // upper case only
    if (u >= u'0' && u <= u'9') return u - u'0';
    return 0;  // anything else reads as the number 0
}

}  // namespace

QString permuteForward(const QString& text) {
    const std::vector<int> order = forwardOrder(static_cast<int>(text.size()));
    QString out(text.size(), QChar(u' '));
    for (std::size_t k = 0; k < order.size(); ++k) out[static_cast<qsizetype>(k)] = text[order[k]];
    return out;
}

QString permuteInverse(const QString& text) {
    const std::vector<int> order = forwardOrder(static_cast<int>(text.size()));
    QString out(text.size(), QChar(u' '));
    for (std::size_t k = 0; k < order.size(); ++k) out[order[k]] = text[static_cast<qsizetype>(k)];
    return out;
}

QString encodeString(const QString& text) {
    const qsizetype keep = text.size() / 2;
    QString digits;
    digits.reserve(keep * 2);
    for (qsizetype i = 0; i < keep; ++i) {
        const auto byte = unicodeToCp1252(text[i]);
        const int code = byte ? *byte : '?';
        digits += QString::number(code, 16).toUpper();
    }
    return permuteForward(digits);
}

QString decodeString(const QString& encoded) {
    const QString s = permuteInverse(encoded);
    QString out;
    out.reserve((s.size() + 1) / 2);
    for (qsizetype i = 0; i < s.size(); i += 2) {
        const QChar high = s[i];
        const QChar low = i + 1 < s.size() ? s[i + 1] : s[i];
        const int code = digitValue(high) * 16 + digitValue(low);
        out += code == 0 ? QChar(u'X') : cp1252ToUnicode(static_cast<unsigned char>(code));
    }
    return out;
}

QString fixedWidth(const QString& text, int width) {
    if (text.size() >= width) return text.left(width);
    return text + QString(width - text.size(), QChar(u' '));
}

}  // namespace tv
