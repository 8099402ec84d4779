#pragma once
// The rules of the capture windows that need no widget and no engine: what the address box
// accepts, the progress percentage, where a capture goes and how its pictures are named. The web
// capture window and the spreadsheet capture window take every decision from here.
#include <QString>
#include <QtGlobal>

namespace tv::capture {

// What the Go button, Enter in the address box and the capture button do with the box's text.
enum class AddressCheck {
    Ignore,   // fewer than three characters: nothing happens
    Invalid,  // a local path (second character ":"): the "INVALID INTERNET ADDRESS" message
    Accept,   // the action goes on
};
AddressCheck checkAddress(const QString& text);

inline const QString kInvalidAddressTitle = QStringLiteral("INVALID INTERNET ADDRESS");
// "Sorry, you may only enter an Internet URL for the browser. eg. " + the example address.
QString invalidAddressText(const QString& exampleAddress);

// The download percentage: 0 when either value is below 1, else the integer part of
// progress / maximum x 100, kept within 0..100.
int progressPercent(qint32 progress, qint32 maximum);

// A capture presentation's file name: the name as given when its last four characters are ".kv3"
// in any letter case, else the name with ".kv3" appended.
QString withCaptureExtension(const QString& name);

// The library tree's selection, as the capture sees it.
struct CaptureSelection {
    QString path;    // the node's tag: the folder or the item file on disk ("" for none)
    int image = 0;   // the node's tree image (library/librarytree.h)
};

// Whether the first capture asks for the destination: no name chosen yet and no web capture
// presentation selected.
bool needsDestination(const CaptureSelection& selection, const QString& chosenName);

// The presentation a capture writes to. A selected web capture presentation receives the capture
// itself; otherwise the chosen name (with ".kv3" added as withCaptureExtension does) goes into
// the selected folder, or into the folder of the selected item when an item of another kind is
// selected. Empty when there is no place to write: no selection, or a name the destination
// dialog refuses (newFileNameFault in library/libraryfiles.h).
QString captureTarget(const CaptureSelection& selection, const QString& chosenName);

// The number of the next pair of capture pictures: one more than the files in the folder now.
int nextPictureNumber(const QString& folder);

// The two pictures of one capture, in `folder`: <small><n>.bmp and <large><n>.bmp.
struct CapturePictures {
    QString small;
    QString large;
};
CapturePictures webCapturePictures(const QString& folder, int number);          // web_, weblarge_
CapturePictures spreadsheetCapturePictures(const QString& folder, int number);  // excel_, excellarge_

// The companion presentation of a workbook: the path with the file's own extension (the part of
// the file name from its last ".") replaced by ".ppx"; ".ppx" appended when the file name has no
// extension. A "." in a folder name is never taken for the extension.
QString spreadsheetCompanion(const QString& workbookPath);

// The scaled height of the small capture picture: Int(height x smallWidth / width); 0 when the
// browser has no width.
int smallPictureHeight(int browserWidth, int browserHeight, int smallWidth);

// The messages of the capture windows, as the user reads them.
inline const QString kPageCapturedTitle = QStringLiteral("PAGE CAPTURED");
inline const QString kPageCapturedText = QStringLiteral(
    "Page has been captured successfully. Please continue capturing pages, then click 'Close' to finish.");
inline const QString kPageCaptureErrorText = QStringLiteral("Error capturing page");
// "PAGE CAPTURED ERROR - " + the error number.
QString pageCaptureErrorTitle(qint32 errorNumber);
inline const QString kSpreadsheetCapturedTitle = QStringLiteral("CAPTURE SUCCESSFUL");
inline const QString kSpreadsheetCapturedText = QStringLiteral(
    "Spreadsheet captured successfully. Please continue to capture, then click 'Close' to finish.");
inline const QString kSpreadsheetCaptureFailedTitle = QStringLiteral("CAPTURE FAILED");

}  // namespace tv::capture
