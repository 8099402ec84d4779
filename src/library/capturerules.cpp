/*
 * Widget-free checks and string builders that compute addresses, percentages, target paths and
 * picture names from their arguments alone, with no shared state. captureTarget is where the tree
 * selection and the chosen name meet: it returns a selected web capture presentation as it is, or
 * joins a folder with the name made into a ".kv3" file.
 */
#include "library/capturerules.h"

#include "core/fileutil.h"
#include "library/libraryfiles.h"
#include "library/librarytree.h"

#include <QFileInfo>

namespace tv::capture {

AddressCheck checkAddress(const QString& text) {
    // Shorter texts return before the second character is read, so at(1) below is always in range.
    if (text.size() < 3) return AddressCheck::Ignore;
    if (text.at(1) == u':') return AddressCheck::Invalid;
    return AddressCheck::Accept;
}

QString invalidAddressText(const QString& exampleAddress) {
    return QStringLiteral("Sorry, you may only enter an Internet URL for the browser. eg. ") + exampleAddress;
}

int progressPercent(qint32 progress, qint32 maximum) {
    if (progress < 1 || maximum < 1) return 0;
    // Widened to 64 bits so progress x 100 cannot overflow qint32. For example, 250 of 1000 gives
    // 25, and 1500 of 1000 gives 150, which the bound cuts to 100.
    const qint64 percent = qint64(progress) * 100 / maximum;  // integer part, no overflow
    return int(qBound(qint64(0), percent, qint64(100)));
}

QString withCaptureExtension(const QString& name) {
    // right(4) of a shorter name is the whole name, so "kv3" gets ".kv3" appended. "Page.KV3" is
    // kept as it is.
    if (name.right(4).toLower() == QLatin1String(".kv3")) return name;
    return name + QStringLiteral(".kv3");
}

bool needsDestination(const CaptureSelection& selection, const QString& chosenName) {
    return chosenName.isEmpty() && selection.image != kTreeImageWeb;
}

QString captureTarget(const CaptureSelection& selection, const QString& chosenName) {
    if (selection.path.isEmpty()) return {};
    // A selected web presentation with no chosen name is written into directly, and the name check
    // below is skipped.
    if (selection.image == kTreeImageWeb && chosenName.isEmpty()) return selection.path;
    // The names the destination dialog takes, and no other: one file the library lists.
    if (newFileNameFault(chosenName, QStringLiteral(".kv3")) != NameFault::None) return {};
    QString folder = selection.path;
    // For an item, its containing folder receives the new presentation: "a/b/item.x" gives "a/b".
    if (!isFolderImage(selection.image)) folder = QFileInfo(selection.path).path();
    return joinLibraryPath(folder, withCaptureExtension(chosenName));
}

// A folder holding three files gives picture number 4.
int nextPictureNumber(const QString& folder) { return countFiles(folder) + 1; }

namespace {
CapturePictures picturesIn(const QString& folder, const QString& small, const QString& large, int n) {
    return {joinLibraryPath(folder, small + QString::number(n) + ".bmp"),
            joinLibraryPath(folder, large + QString::number(n) + ".bmp")};
}
}  // namespace

CapturePictures webCapturePictures(const QString& folder, int number) {
    return picturesIn(folder, QStringLiteral("web_"), QStringLiteral("weblarge_"), number);
}

CapturePictures spreadsheetCapturePictures(const QString& folder, int number) {
    return picturesIn(folder, QStringLiteral("excel_"), QStringLiteral("excellarge_"), number);
}

QString spreadsheetCompanion(const QString& workbookPath) {
    qsizetype nameStart = 0;
    // Scans back for the last separator of either kind, so both '/' and '\\' paths find where the
    // file name starts.
    for (qsizetype i = workbookPath.size() - 1; i >= 0; --i) {
        if (workbookPath.at(i) == u'/' || workbookPath.at(i) == u'\\') {
            nameStart = i + 1;
            break;
        }
    }
    const qsizetype dot = workbookPath.lastIndexOf(u'.');
    // A dot counts only inside the file name. "x/book.xls" gives "x/book.ppx". For "a.b/book" the
    // dot lies before nameStart, giving "a.b/book.ppx". For "x/.xls", dot equals nameStart, giving
    // "x/.xls.ppx".
    const QString stem = dot > nameStart ? workbookPath.left(dot) : workbookPath;
    return stem + QStringLiteral(".ppx");
}

int smallPictureHeight(int browserWidth, int browserHeight, int smallWidth) {
    if (browserWidth <= 0 || browserHeight <= 0) return 0;
    // Uses a 64-bit product and truncating division: a 1024 x 768 page at small width 137 gives
    // 768 x 137 / 1024 = 102.
    return int(qint64(browserHeight) * smallWidth / browserWidth);
}

QString pageCaptureErrorTitle(qint32 errorNumber) {
    return QStringLiteral("PAGE CAPTURED ERROR - ") + QString::number(errorNumber);
}

}  // namespace tv::capture
