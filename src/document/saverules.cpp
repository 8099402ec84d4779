/*
 * Pure decisions for saving, opening and restarting a show: file-name tests, the filter strings of
 * the dialogs, the linked-media question and its texts, the road File > Save takes, and lifetime
 * checks. Only dropLifetime and resetShowDocument change anything; every other function reads its
 * arguments and returns a value. quickSaveRoad builds on isPptName and plainFileHoldsShow.
 * expiredSaveQuestion relies on judgeLifetime having returned AfterEnd before it parses both
 * dates.
 */
#include "document/saverules.h"

#include "core/fileutil.h"
#include "core/numeric.h"
#include "document/lifetime.h"

namespace tv {

// Only the last four characters are compared, so "x.PPT" matches; a path shorter than four
// characters is compared whole and matches only if it is ".ppt" itself.
bool isPptName(const QString& path) { return path.right(4).toLower() == QLatin1String(".ppt"); }
// No dot is required, so "archive_kvp" matches as well as "show.KVP".
bool isKvpName(const QString& path) { return path.right(3).toLower() == QLatin1String("kvp"); }

QString saveFilterList(bool customSave, const DocumentState& state) {
    if (!customSave) return QStringLiteral("Powerpoint Presentation (*.ppt)|*.ppt");
    const QString name = trimFixed(state.presentationHeader.name);
    // The plain format is offered second, after the custom one, only when a .ppt could carry the
    // show: one owner's slides, no group, and a creator's name that is empty or the literal
    // "blank". The first entry is the one selected.
    if (showFromOnePresentation(state) && state.show.groupCount == 0 && (name.isEmpty() || name == kBlank))
        return QStringLiteral("Powerpoint Presentation (*.ppt)|*.ppt|Tessavue Presentation (*.kvp)|*.kvp");
    return QStringLiteral("KV Presentation (*.kvp)|*.kvp");
}

QString openFilterList() {
    return QStringLiteral(
        "All presentations (*.ppt, *.kvp)|*.kvp;*.ppt|KV Presentations (*.kvp)|*.kvp|Powerpoint Presentations "
        "(*.ppt)|*.ppt");
}

bool offersPasswordQuestion(const DocumentState& state) {
    // Either condition is enough: an admin password that is empty after trimFixed, or a show whose
    // slides are one owner's presentation.
    return trimFixed(state.presentationHeader.adminPassword).isEmpty() || showFromOnePresentation(state);
}

qint64 mediaKilobytes(qint64 bytes) {
    // Exact halves-to-even on integers: no floating point for large totals.
    const qint64 q = bytes / 1024;
    const qint64 r = bytes % 1024;
    if (r > 512 || (r == 512 && (q % 2) == 1)) return q + 1;
    return q;
}

MediaQuestion mediaQuestion(qint64 totalKB, qint64 freeKB) {
    // A free space of 0 or below counts as unknown, so the copy question is asked. For example,
    // 5000K of media with 4000K free gives LowSpace, and with 0 free gives Copy.
    return (totalKB > freeKB && freeKB > 0) ? MediaQuestion::LowSpace : MediaQuestion::Copy;
}

QString lowSpaceQuestionText(qint64 totalKB, qint64 freeKB, const QString& productName) {
    return QStringLiteral("This presentation contains approx %1K of linked media such as video.\r\r"
                          "However you only have %2K of disk space on this device.\r\r"
                          "If you continue with the save, the media will be linked to the files in %3.\r"
                          "Otherwise you need to free more disk space, and re-save this presentation.\r\r"
                          "Would you like to continue with the save?\r\r"
                          "NOTE: If you intend to play this presentation on another computer you must have all "
                          "the files in the same location.")
        .arg(totalKB)
        .arg(freeKB)
        .arg(productName);
}

QString copyQuestionText(qint64 totalKB) {
    return QStringLiteral("This presentation contains approx %1K of linked media such as video.\r\r"
                          "Would you like to save these files to the same folder as your custom presentation?\r\r"
                          "NOTE: If you intend to play this presentation on another computer you must have all "
                          "the files in the same location, so click the 'Yes' button.")
        .arg(totalKB);
}

bool plainFileHoldsShow(const DocumentState& state) {
    // A negative group count also counts as no groups here.
    return state.show.groupCount < 1 && showFromOnePresentation(state);
}

QuickSaveRoad quickSaveRoad(const QString& showFullName, const QString& customFileName, const DocumentState& state) {
    // A .ppt show is saved in place when the file can carry it. Otherwise it takes a FILE CHANGE
    // road, and groups take precedence over ownership in choosing which message.
    if (isPptName(showFullName)) {
        if (plainFileHoldsShow(state)) return QuickSaveRoad::SaveInPlace;
        return state.show.groupCount >= 1 ? QuickSaveRoad::FileChangeGroups : QuickSaveRoad::FileChangeSecurity;
    }
    // Only a custom presentation file is written again under its name; a remembered plain
    // presentation name is never overwritten with a custom file.
    if (!customFileName.isEmpty() && !isPptName(customFileName)) return QuickSaveRoad::WriteCustomFile;
    // A show that is not a .ppt, with no remembered name or with a remembered .ppt name, falls to
    // the full save with its dialogs.
    return QuickSaveRoad::SaveAs;
}

QString fileChangeText(bool groups) {
    const QString first = groups ? QStringLiteral("You need to save your presentation with a new name as it now "
                                                  "contains groups which cannot be saved into a PPT file.")
                                 : QStringLiteral("You need to save your presentation with a new name as it now "
                                                  "has security settings which cannot be saved into a PPT file.");
    return first + QStringLiteral("\r\rClick OK to continue saving...");
}

bool openLifetimeInside(qint32 blockLength, const QString& startDate, const QString& endDate, const QDate& today) {
    // A block length of 0 or below, or a start date not eight characters long (for example ""),
    // skips the date check and lets the file open.
    if (blockLength <= 0 || startDate.size() != 8) return true;
    return isInLifetime(startDate, endDate, today);
}

QString expiredSaveQuestion(const PresentationHeader& header, const QDate& today) {
    // Only the AfterEnd verdict asks; before the start or inside the lifetime, the empty string
    // tells the caller to save without a question.
    if (judgeLifetime(header.startDate, header.endDate, today) != LifetimeVerdict::AfterEnd) return QString();
    const auto label = [](const QString& text) {
        const LifetimeDate d = *parseLifetimeDate(text);  // both dates parse when the lifetime ended
        return lifetimeDateLabel(QDate(d.year, d.month, d.day));
    };
    const QString fate = header.removeWhenExpired
                             ? QStringLiteral("the library deletes the saved file the next time it lists its folder")
                             : QStringLiteral("the library hides the saved file");
    return QStringLiteral("The lifetime of this presentation, from %1 to %2, has ended: %3.\r\r"
                          "Would you like to save it without its lifetime dates?")
        .arg(label(header.startDate), label(header.endDate), fate);
}

void dropLifetime(PresentationHeader& header) {
    header.startDate.clear();
    header.endDate.clear();
    header.removeWhenExpired = false;
}

void resetShowDocument(DocumentState& state) {
    state.presentationHeader = PresentationHeader{};
    PaneModel& show = state.show;
    // Group slots 1..groupCount are cleared, never past the end of the vector; slot 0 is left as
    // it is.
    for (int j = 1; j <= show.groupCount && j < int(show.groups.size()); ++j) show.groups[std::size_t(j)] = {};
    show.groupCount = 0;
    show.introCount = 0;
    show.endingCount = 0;
}

}  // namespace tv
