/*
 * Loads a custom presentation file into one pane of the document model. decodePresentation reads
 * the file's bytes and passes them to decodePresentationBytes, which parses and checks the record
 * block and decodes the header before the model changes. It then settles the access level, asks
 * for a password if needed, refuses an expired file, restores the pane's groups, unscrambles the
 * embedded presentation to outPath, and fills each slide's owner fields and edit flag.
 * state.access carries the remembered password from one load to the next.
 */
#include "document/kvp_load.h"

#include "core/fileutil.h"
#include "core/numeric.h"
#include "document/kvp_file.h"
#include "document/text_encoding.h"
#include "platform/messagebox.h"
#include "ui/errorreport.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace tv {
namespace {

const QString kProductDisplayName = QStringLiteral("Tessavue");

// A message box raised while the please-wait window may be up.
void refusal(DocumentUi& ui, const QString& text, const QString& title) {
    if (ui.busyShown()) ui.hidePleaseWait();
    showMessage(text, title, MsgIcon::Critical);
}

// A trimmed field equal to empty or kBlank counts as unprotected; any one such field among name,
// user and admin password unprotects the whole load.
bool isUnprotectedField(const QString& trimmed) { return trimmed.isEmpty() || trimmed == kBlank; }

}  // namespace

int reportInvalidPresentation(DocumentUi& ui) {
    refusal(ui,
            QStringLiteral("Sorry, this presentation is invalid and cannot be opened by %1.\r\r"
                           "This could be because it was created with a beta version which is not compatible "
                           "with this version.")
                .arg(kProductDisplayName),
            QStringLiteral("INVALID PRESENTATION"));
    return kLoadInvalid;
}

int decodePresentation(DocumentState& state, const QString& kvpPath, const QString& outPath, Pane pane,
                       bool askPassword, bool inLifetime, DocumentUi& ui, PasswordDialogs& dialogs) {
    // A file that cannot be read is not an invalid one: the report names it and says why.
    const auto unreadable = [&](qint32 errorNumber) {
        if (ui.busyShown()) ui.hidePleaseWait();
        QString text = QStringLiteral("Unable to open \"%1\"").arg(QDir::toNativeSeparators(kvpPath));
        showError(text, errorNumber);
        return kLoadUnreadable;
    };
    // readFailureOf is asked first, so a file that exists but cannot be read reports its own error
    // number; the open and read failures after it fall back to kErrPathFileAccess.
    if (const qint32 unread = readFailureOf(kvpPath); unread != kErrNone) return unreadable(unread);
    QFile file(kvpPath);
    if (!file.open(QIODevice::ReadOnly)) return unreadable(kErrPathFileAccess);
    const QByteArray bytes = file.readAll();
    // A read error after opening counts as unreadable, so short bytes are never handed to the
    // parser.
    if (file.error() != QFileDevice::NoError) return unreadable(kErrPathFileAccess);
    file.close();
    return decodePresentationBytes(state, bytes, outPath, pane, askPassword, inLifetime, ui, dialogs);
}

int decodePresentationBytes(DocumentState& state, const QByteArray& bytes, const QString& outPath, Pane pane,
                            bool askPassword, bool inLifetime, DocumentUi& ui, PasswordDialogs& dialogs) {
    // Everything is read and checked before anything of the model changes.
    const auto block = parseRecordBlock(bytes);
    // No error pointer is passed, so the parser's reason is dropped and every failure gives the
    // same invalid-presentation message.
    if (!block) return reportInvalidPresentation(ui);

    PresentationHeader header = block->header;
    decodeHeaderTexts(header);
    // Fields written without the encoding (code-0 or blank characters) decode to "X"s.
    if (header.name == QString(kNameChars, QChar(u'X')) || header.userPassword == QString(kPasswordChars, QChar(u'X')) ||
        header.adminPassword == QString(kPasswordChars, QChar(u'X')))
        return reportInvalidPresentation(ui);

    // From here on the model changes even when the load is refused further down.
    state.presentationHeader = header;
    ui.redrawBackground();

    AccessState& access = state.access;
    const QString name = trimFixed(header.name);
    const QString user = trimFixed(header.userPassword);
    const QString admin = trimFixed(header.adminPassword);

    // A remembered password survives when it is this presentation's user password, or its admin
    // password entered for a presentation of the same name.
    if ((access.passwordOwnerName != name || access.currentPassword != admin) && access.currentPassword != user)
        access.currentPassword.clear();
    // When neither password matches, adminAccess and the Groups menu keep whatever the previous
    // load left.
    if (admin == access.currentPassword) {
        access.adminAccess = true;
        ui.setGroupsMenuVisible(true);
    }
    if (user == access.currentPassword) {  // second, so the user level wins when both are equal
        access.adminAccess = false;
        ui.setGroupsMenuVisible(false);
    }

    // A protected file whose password is already remembered opens without the dialog.
    if (admin != kBlank && user != kBlank && askPassword && access.currentPassword != admin &&
        access.currentPassword != user) {
        if (ui.busyShown()) ui.hidePleaseWait();
        beginModal();
        dialogs.enterPassword(header, access, ui);
        if (access.dialogCancelled) {
            messageBoxes().show({QStringLiteral("Access not granted."), QStringLiteral("CANCELLED"),
                                 MsgIcon::Critical, MsgButtons::Ok});
            endModal();
            access.dialogCancelled = false;
            PaneModel& bank = state.bank;
            // A cancel empties the bank pane, whichever pane was being loaded, and returns before
            // outPath is written.
            if (bank.pane.count > 0) {
                bank.pane.count = 0;
                bank.pane.offset = 0;
                ui.closeBankPresentation();
            }
            return kLoadRefused;
        }
        endModal();
    }

    // The admin password holder is never refused for expiry.
    if (access.currentPassword != admin && !inLifetime) {
        refusal(ui, QStringLiteral("Sorry, the expiry date set by the creator of this presentation has passed."),
                QStringLiteral("PRESENTATION EXPIRED"));
        return kLoadRefused;
    }

    PaneModel& target = state.pane(pane);
    // The parser guarantees that groups holds entries 0..groupCount, so indexes 1..groupCount are
    // in range; entry 0 is not copied.
    ensureGroupCapacity(target, header.groupCount);
    target.groupCount = header.groupCount;
    for (int j = 1; j <= header.groupCount; ++j)
        target.groups[static_cast<std::size_t>(j)] = block->groups[static_cast<std::size_t>(j)];

    ui.showPleaseWait();
    const ByteProgress progress = [&ui](qint64 done, qint64 total) {
        // For example, total 201 and done 100 give 100/200*100 = 50. The max keeps a file of 0 or
        // 1 bytes from dividing by zero or a negative number.
        const int percent = static_cast<int>(roundHalfEven(double(done) / double(std::max<qint64>(total - 1, 1)) * 100.0));
        ui.updatePleaseWait(QStringLiteral("Please wait... Decoding presentation"), QString(), percent, 100);
    };
    const QByteArray presentation = unscramblePresentation(bytes, block->blockLength, progress);
    // The write's result is kept, but loading goes on, so a failed write still restores markers
    // and slides.
    const int result = writeFileAtomically(outPath, presentation);

    target.introCount = header.introCount;
    target.endingCount = header.endingCount;

    const bool unprotected = isUnprotectedField(admin) || isUnprotectedField(user) || isUnprotectedField(name);
    ensureSlideCapacity(target, header.slideCount);
    for (int i = 1; i <= header.slideCount; ++i) {
        SlideRecord& slide = target.slides[static_cast<std::size_t>(i)];
        if (unprotected) {
            // adminAccess is set inside the loop, so an unprotected file grants it only when it
            // has at least one slide.
            access.adminAccess = true;
            slide.ownerName = slide.ownerUserPassword = slide.ownerAdminPassword = slide.ownerText = kBlank;
            slide.slideFlag = QStringLiteral("1");
        } else {
            const SlideFileRecord& r = block->slides[static_cast<std::size_t>(i)];
            slide.ownerName = decodeString(r.ownerName);
            slide.ownerUserPassword = decodeString(r.ownerUserPassword);
            slide.ownerAdminPassword = decodeString(r.ownerAdminPassword);
            slide.ownerText = kBlank;
            // ownerText is always kBlank. Slides are editable ("1") only with admin access.
            slide.slideFlag = access.adminAccess ? QStringLiteral("1") : QStringLiteral("0");
        }
    }
    return result;
}

}  // namespace tv
