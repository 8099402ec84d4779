/*
 * Holds the password decisions the dialogs call: the prompt text, checking a typed password
 * against a presentation's header, and validating a new name and password before storing them.
 * Each accept function returns false after a critical message and changes nothing. On success it
 * fills AccessState and clears dialogCancelled. Header fields are compared after trimFixed, so the
 * file's padding takes no part. A new name or password must survive the round trip through the
 * file's Windows-1252 text.
 */
#include "document/passwords.h"

#include "core/cp1252.h"
#include "core/fileutil.h"
#include "document/text_encoding.h"
#include "platform/messagebox.h"

namespace tv {
namespace {

// Every character can be written to the file and read back: Windows-1252, and no control
// character (codes below 16 would even come back as different characters).
bool storable(const QString& text) {
    // Each UTF-16 unit is tested: codes below 0x20 fail outright, and any other unit must map
    // through unicodeToCp1252.
    for (QChar c : text)
        if (c.unicode() < 0x20 || !unicodeToCp1252(c)) return false;
    return true;
}

bool refuse(const QString& text, const QString& title) {
    // Returning false lets each check in acceptNewPassword end with return refuse(...).
    showMessage(text, title, MsgIcon::Critical);
    return false;
}

}  // namespace

QString enterPasswordInstruction(const PresentationHeader& header) {
    // Only the trimmed admin field decides which wording is shown.
    if (trimFixed(header.adminPassword) == kNoAdminPassword)
        return QStringLiteral("Please your user-level password for this presentation");
    return QStringLiteral("Please enter either your user-level or admin-level password for this presentation");
}

bool acceptEnteredPassword(const QString& typed, const PresentationHeader& header, AccessState& access,
                           DocumentUi& ui) {
    const QString user = trimFixed(header.userPassword);
    const QString admin = trimFixed(header.adminPassword);
    // Typing the no-admin marker is always refused, so the marker cannot unlock anything. The
    // typed text is compared untrimmed: a stored "secret" does not accept "secret " with a
    // trailing space.
    if (typed == kNoAdminPassword || (typed != admin && typed != user)) {
        showMessage(QStringLiteral("You have entered an incorrect password."),
                    QStringLiteral("INCORRECT PASSWORD ENTERED"), MsgIcon::Critical);
        return false;
    }
    // When the user and admin passwords are the same, the typed text gets admin access.
    if (typed == admin && admin != kNoAdminPassword) {
        showMessage(QStringLiteral("Admin access has been set."), QStringLiteral("ADMIN ACCESS"),
                    MsgIcon::Information);
        access.adminAccess = true;
        ui.setAdminMenusVisible(true);
    } else {
        // Any other accepted password is user-level, and the admin menus are hidden.
        access.adminAccess = false;
        ui.setAdminMenusVisible(false);
    }
    access.currentPassword = typed;
    // The owner's name is remembered trimmed, as it is compared later.
    access.passwordOwnerName = trimFixed(header.name);
    access.dialogCancelled = false;
    return true;
}

bool acceptNewPassword(const QString& name, const QString& password, const QString& confirmation,
                       PresentationHeader& header, AccessState& access) {
    // Only the first 20 characters of a name reach the file; a name that is nothing but spaces
    // there would mark the presentation as unprotected.
    const QString storedName = trimFixed(name.left(kNameChars));
    // The check is on the trimmed first kNameChars characters, so a name that is blank there is
    // refused even if text follows.
    if (storedName.isEmpty())
        return refuse(QStringLiteral("Please make sure you enter your full name"), QStringLiteral("EMPTY NAME BOX"));
    if (password.isEmpty() || confirmation.isEmpty())
        return refuse(QStringLiteral("Please make sure you enter a password in each box"),
                      QStringLiteral("EMPTY PASSWORD BOXES"));
    if (password != confirmation)
        return refuse(QStringLiteral("Your access level passwords do not match.\r\rPlease make sure the re-type "
                                     "password is the same as the access password."),
                      QStringLiteral("ACCESS-LEVEL PASSWORDS DO NOT MATCH"));
    // The length is counted in UTF-16 units against kPasswordChars.
    if (password.size() > kPasswordChars)
        return refuse(QStringLiteral("Your password can be at most %1 characters long, as that is all the "
                                     "presentation file keeps.\r\rPlease choose a shorter password.")
                          .arg(kPasswordChars),
                      QStringLiteral("PASSWORD TOO LONG"));
    // Only name.left(kNameWidth) is tested because that is all header.name keeps below; characters
    // past it are dropped, not checked.
    if (!storable(name.left(kNameWidth)) || !storable(password))
        return refuse(QStringLiteral("Your name or password holds a character that cannot be stored in the "
                                     "presentation file.\r\rPlease use letters, digits, spaces and "
                                     "punctuation of Western European text only."),
                      QStringLiteral("INVALID CHARACTERS"));
    // The trimmed stored name is compared, so kBlank with trailing spaces is refused too.
    if (storedName == kBlank)
        return refuse(QStringLiteral("The name \"blank\" marks a presentation without protection and cannot be "
                                     "used.\r\rPlease enter your full name."),
                      QStringLiteral("INVALID NAME"));
    // Any password that trimFixed would change is refused, as is one equal to either marker.
    if (trimFixed(password) != password || password == kBlank || password == kNoAdminPassword)
        return refuse(QStringLiteral("This password cannot be used: a password may not end in a space and may "
                                     "not be \"blank\" or \"NaDa\".\r\rPlease choose another password."),
                      QStringLiteral("INVALID PASSWORD"));

    // The name is stored untrimmed, cut to kNameWidth.
    header.name = name.left(kNameWidth);
    header.userPassword = password;
    // The admin field gets the marker, so the saved presentation has a user-level password only,
    // and headerText is reset to kBlank.
    header.adminPassword = kNoAdminPassword;
    header.headerText = kBlank;
    // Remembered as the file stores it, filler included: the load compares the stored password
    // without its filler, so reopening the presentation in this run asks for the password again.
    access.currentPassword = password.leftJustified(kPasswordWidth, QLatin1Char(' '));
    // Cleared so that the caller sees this run of the dialog as completed, not cancelled.
    access.dialogCancelled = false;
    return true;
}

}  // namespace tv
