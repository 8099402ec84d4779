#pragma once
// The header of a custom presentation, as the program holds it in memory: the four text fields
// are always plain text here. They are encoded only into the copy that is written to a file,
// so saving twice in a row never encodes them twice.
#include <QString>

namespace tv {

// Widths of the fixed text fields on file. Only half of each width carries characters
// (the encoding writes two hexadecimal digits per character).
constexpr int kNameWidth = 40;
constexpr int kPasswordWidth = 20;
constexpr int kHeaderTextWidth = 512;
constexpr int kNameChars = kNameWidth / 2;          // 20 characters of a name reach the file
constexpr int kPasswordChars = kPasswordWidth / 2;  // 10 characters of a password

// A stored admin password with this value means "no admin password". Never a typed password.
inline const QString kNoAdminPassword = QStringLiteral("NaDa");

struct PresentationHeader {
    QString name;           // creator's name
    QString userPassword;   // user-level password
    QString adminPassword;  // admin-level password, or "NaDa"
    QString headerText;     // written as "blank"
    int groupCount = 0;
    bool userLock = false;  // masks the screens for a user without admin access
    bool printLock = false; // disables printing
    QString startDate;      // DDMMYYYY, or "" for none
    QString endDate;        // DDMMYYYY, or "" for none
    bool removeWhenExpired = false;
    int introCount = 0;     // intro slides are 1..introCount
    int endingCount = 0;    // first slide of the ending group
    int slideCount = 0;

    bool operator==(const PresentationHeader&) const = default;
};

}  // namespace tv
