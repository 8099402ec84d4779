#pragma once
// One slide of the bank or the show: where it came from, its thumbnail, and, for a slide taken
// from a protected custom presentation, who owns it and whether it may be edited.
#include <QString>
#include <cstdint>

namespace tv {

// The literal value of an owner field or flag that carries nothing (not the empty text).
inline const QString kBlank = QStringLiteral("blank");

struct SlideRecord {
    QString sourcePath;         // presentation the slide was opened from ("" until filled)
    QString reserved;           // always ""
    int slideIndex = 0;         // 1-based position in that presentation
    int slideNumber = 0;        // informational number from the slide's name
    QString thumbnailPath;      // show records: thumbnail<N>.jpg in the program's show thumbnail folder
    QString slideName;
    QString notes;
    QString ownerName;          // owner of the protected source, "blank" when none
    QString ownerUserPassword;
    QString ownerText;
    QString ownerAdminPassword;
    QString slideFlag;          // "1" editable, "0" locked, "blank" after a new presentation
    std::uint32_t sourceTimeHigh = 0;  // the source file's last-write stamp, high half
    std::uint32_t sourceTimeLow = 0;   // and low half; only equality matters

    bool operator==(const SlideRecord&) const = default;
};

}  // namespace tv
