#include "powerpoint/emailcommand.h"

#include "core/fileutil.h"
#include "core/numeric.h"
#include "platform/mail.h"
#include "platform/messagebox.h"
#include "powerpoint/filecommands.h"
#include "powerpoint/showsession.h"

#include <QFileInfo>
#include <QSet>
#include <optional>

namespace tv {
namespace {

constexpr qint64 kLargeMailKilobytes = 500;

QString progress(const char* what, int done, int total) {
    return QStringLiteral("%1 %2 of %3").arg(QLatin1String(what)).arg(done).arg(total);
}

QString sizeText(qint64 kilobytes) { return QStringLiteral(" (%1K)").arg(kilobytes); }

// One name per file, however the links spell it.
QString identity(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// How a save on the way ends the command: nothing when the show was saved.
std::optional<EmailCommand::Outcome> stopAfter(FileCommands::Outcome saved) {
    switch (saved) {
    case FileCommands::Outcome::Done: return std::nullopt;
    case FileCommands::Outcome::EngineLost: return EmailCommand::Outcome::EngineLost;
    case FileCommands::Outcome::Failed: return EmailCommand::Outcome::Failed;
    default: return EmailCommand::Outcome::Cancelled;
    }
}

}  // namespace

qint64 wholeKilobytes(double kilobytes) {
    const double twoDecimals = double(roundHalfEven(kilobytes * 100.0)) / 100.0;
    return roundHalfEven(twoDecimals);
}

EmailCommand::EmailCommand(office::OfficeEngine& engine, DocumentState& document, ShowSession& show,
                           FileCommands& files, QString appPath, QString productName, DocumentUi& ui,
                           EmailHost& host)
    : engine_(engine), document_(document), show_(show), files_(files), appPath_(std::move(appPath)),
      productName_(std::move(productName)), ui_(ui), host_(host) {}

EmailCommand::Outcome EmailCommand::emailPresentation() {
    if (document_.show.pane.count <= 0 || !host_.controlsEnabled()) return Outcome::NothingToDo;
    const office::PresentationId show = show_.presentation();

    // A show that never had a name of its own is saved under one first; a cancelled or failed save
    // ends the command (there would be no file to attach).
    const office::Result<QString> firstName = engine_.fullName(show);
    if (firstName.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    const QString lower = firstName.valueOr(QString()).toLower();
    if (!lower.contains(QLatin1String(".bmp")) && !lower.endsWith(QLatin1String(".ppt"))) {
        const MsgAnswer answer = showMessage(
            QStringLiteral("You must save your presentation with a file name before EMailing it.\r\r"
                           "Click OK to open the save dialog."),
            QStringLiteral("EMAIL PRESENTATION"), MsgIcon::Critical, MsgButtons::OkCancel);
        if (answer != MsgAnswer::Ok) return Outcome::Cancelled;
        if (const auto stop = stopAfter(files_.saveCustomPresentation())) return *stop;
    }

    // The file on disk must hold the show as it is now. It is saved as File > Save saves it,
    // before the controls go off: a show that can no longer be kept as it was ("FILE CHANGE")
    // goes on to the save dialog, which does not open while they are off.
    const office::Result<bool> saved = engine_.isSaved(show_.presentation());
    if (saved.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    if (!saved.valueOr(false) || show_.fileBehindWorkingCopy()) {
        if (const auto stop = stopAfter(files_.save())) return *stop;
    }

    host_.enableControls(false);
    const Outcome outcome = run();
    if (outcome != Outcome::EngineLost) host_.enableControls(true);
    return outcome;
}

EmailCommand::Outcome EmailCommand::run() {
    const office::PresentationId show = show_.presentation();
    // Read after the saves: a save may have made the show a custom presentation.
    const office::Result<QString> fullName = engine_.fullName(show);
    if (fullName.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    const QString showFile = fullName.valueOr(QString());
    // A custom presentation is attached as its own file, not the working copy the show lives in.
    const QString attachment = !files_.customFileName().isEmpty() && showFile.toLower().endsWith(QLatin1String("bmp"))
                                   ? files_.customFileName()
                                   : showFile;
    if (!QFileInfo(attachment).isFile()) {
        // Nothing to attach: say so rather than mail a name without its file.
        showMessage(QStringLiteral("Failed to save your presentation to disk"), QStringLiteral("EMAIL PRESENTATION"),
                    MsgIcon::Critical);
        return Outcome::Failed;
    }

    // The size of the presentation as the engine wrote it (for a custom presentation, its
    // working copy).
    const QFileInfo written(showFile);
    const bool sized = written.isFile();
    qint64 kilobytes = sized ? wholeKilobytes(double(written.size()) / 1024.0) : 0;
    QString size = sized ? sizeText(kilobytes) : QString();
    if (kilobytes > kLargeMailKilobytes) {
        const MsgAnswer answer = showMessage(
            QStringLiteral("The presentation is ") + size +
                QStringLiteral(" in size and may be too large to EMail for some systems.\r\rDo you want to continue?"),
            QStringLiteral("Large EMail"), MsgIcon::Question, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) return Outcome::Cancelled;
    }

    // No mail program at all: said before the show is scanned.
    if (!mailProgram().available()) {
        reportNoMailProgram();
        return Outcome::Failed;
    }

    // First scan: does any slide hold media?
    const office::Result<int> counted = engine_.slideCount(show);
    if (counted.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    const int slides = counted.valueOr(0);
    bool mediaFound = false;
    ui_.showPleaseWait();
    for (int i = 1; i <= slides && !mediaFound; ++i) {
        if (ui_.updatePleaseWait(QStringLiteral("Scanning for external media..."), progress("Slide", i, slides), i,
                                 slides)) {
            if (ui_.busyShown()) ui_.hidePleaseWait();
            return Outcome::Cancelled;
        }
        const office::Result<QList<office::ShapeInfo>> shapes = engine_.shapes(show, i);
        if (shapes.lost()) {
            if (ui_.busyShown()) ui_.hidePleaseWait();
            host_.rebuild();
            return Outcome::EngineLost;
        }
        for (const office::ShapeInfo& s : shapes.valueOr({}))
            if (s.type == office::ShapeType::Media) mediaFound = true;
    }
    if (ui_.busyShown()) ui_.hidePleaseWait();

    QStringList media;
    bool missing = false;
    if (mediaFound) {
        const MsgAnswer answer = showMessage(
            QStringLiteral("This presentation contains linked media such as video.\r\r"
                           "Would you like to EMail these files along with your custom presentation?\r\r"
                           "This is NOT recommended if you are using a dial-up connection to the internet,\r"
                           "or you are limited by the size of your EMails in any other way."),
            QStringLiteral("LINKED MEDIA FOUND IN PRESENTATION"), MsgIcon::Question, MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel) return Outcome::Cancelled;
        if (answer == MsgAnswer::Yes) {
            const Outcome collected = collectMedia(slides, media, missing);
            if (collected != Outcome::Shown) return collected;
        } else {
            ui_.showPleaseWait();
        }
    }

    ui_.updatePleaseWait(QStringLiteral("Attaching presentation"), QString(), 0, 0);
    MailMessage message;
    message.body = productName_ + QStringLiteral(" presentation attached...\r\r");
    message.attachments << attachment;
    qint64 mediaBytes = 0;
    for (int k = 1; k <= media.size(); ++k) {
        if (ui_.updatePleaseWait(QStringLiteral("Attaching media to EMail..."), progress("Media", k, int(media.size())),
                                 k, int(media.size()))) {
            if (ui_.busyShown()) ui_.hidePleaseWait();
            return Outcome::Cancelled;
        }
        const QFileInfo file(media[k - 1]);
        if (file.isFile() && file.size() > 0) {
            message.attachments << media[k - 1];
            mediaBytes += file.size();
        } else {
            missing = true;
        }
    }
    if (ui_.busyShown()) ui_.hidePleaseWait();

    if (mediaFound && !media.isEmpty()) {
        kilobytes = roundHalfEven(double(kilobytes) + double(roundHalfEven(double(mediaBytes) / 1024.0 * 100.0)) / 100.0);
        size = sizeText(kilobytes);
    }
    if (missing)
        showMessage(QStringLiteral("Not all your linked media files were found"), QStringLiteral("MISSING LINKED MEDIA"),
                    MsgIcon::Critical);
    host_.redrawScreen();

    message.subject = productName_ + QStringLiteral(" Custom Presentation - ") + QFileInfo(attachment).fileName() + size;
    // A mail program that fails after the command returned is reported then.
    return sendMail(message) == MailRunState::Failed ? Outcome::Failed : Outcome::Shown;
}

EmailCommand::Outcome EmailCommand::collectMedia(int slides, QStringList& media, bool& missing) {
    const office::PresentationId show = show_.presentation();
    QSet<QString> listed;
    ui_.showPleaseWait();
    for (int i = 1; i <= slides; ++i) {
        if (ui_.updatePleaseWait(QStringLiteral("Collecting media details..."), progress("Slide", i, slides), i,
                                 slides)) {
            if (ui_.busyShown()) ui_.hidePleaseWait();
            return Outcome::Cancelled;
        }
        const office::Result<QList<office::ShapeInfo>> shapes = engine_.shapes(show, i);
        if (shapes.lost()) {
            if (ui_.busyShown()) ui_.hidePleaseWait();
            host_.rebuild();
            return Outcome::EngineLost;
        }
        for (const office::ShapeInfo& s : shapes.valueOr({})) {
            if (s.type != office::ShapeType::Media || s.mediaSource.isEmpty()) continue;
            // A bare file name is one the program copied into its own media folder.
            const QString resolved = getFolderPath(s.mediaSource).isEmpty()
                                         ? appFile(appPath_, QStringLiteral("library/ppt/") + s.mediaSource)
                                         : s.mediaSource;
            if (!QFileInfo(resolved).isFile()) {
                missing = true;
                continue;
            }
            const QString id = identity(resolved);
            if (listed.contains(id)) continue;
            listed.insert(id);
            media << resolved;
        }
    }
    return Outcome::Shown;
}

}  // namespace tv
