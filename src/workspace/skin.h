#pragma once
// The skin: the pictures the main window's background is built from, held like the window's hidden
// picture holders. loadSkin fills them from the encoded files in "<appPath>/dat":
//   interface[0..8]  "i00.kvg" .. "i08.kvg"  the nine frame pieces, column by column:
//                    0 top-left, 1 middle-left, 2 bottom-left, 3 top-middle, 4 centre,
//                    5 bottom-middle, 6 top-right, 7 middle-right, 8 bottom-right
//   bar[0], bar[1]   "r01.kvg", "r02.kvg"   the left and right ends of the bar under the logo
//   logo             "a01a.kvg"             the logo strip at the top of the library column
// and prepares the empty-slot picture. The pictures the window starts with (designSkin) stay in a
// holder whose file is missing or unreadable.
#include "workspace/layout.h"

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <array>

namespace tv::workspace {

struct Skin {
    std::array<QImage, 9> interface;  // picInterface
    std::array<QImage, 2> bar;        // picBar
    QImage logo;                      // picLogo
    QImage slideBackground;           // picSlideBackground: the look of an empty thumbnail slot
    QImage padlockOpen;               // picPadlockOpen, picPadlockClosed: the edit-flag marks
    QImage padlockClosed;
    // The hot-spot pictures by state (0 disabled, 1 down, 2 over, 3 up) and hot-spot number;
    // a hot spot without pictures holds null images.
    std::array<std::array<QImage, 33>, 4> hotSpots;

    SkinMetrics metrics() const;
};

// The pictures the window is built with, before any file is read (all in the drawing format).
Skin designSkin();

// The file of each loaded holder, relative to the application folder.
QString skinPieceFile(int index);  // "dat/i00.kvg" .. "dat/i08.kvg"
inline const QString kSkinBarLeftFile = QStringLiteral("dat/r01.kvg");
inline const QString kSkinBarRightFile = QStringLiteral("dat/r02.kvg");
inline const QString kSkinLogoFile = QStringLiteral("dat/a01a.kvg");

// Loads the twelve pictures in the order i00..i08, r01, r02, a01a; a picture that does not load
// leaves its holder as it was. Then makes the empty-slot picture one even fill in the colour of
// its top-left corner. Returns the decoder's result for the last load, the logo's: 0 when the logo
// loaded (a missing frame or bar picture is therefore reported only with the logo missing too).
qint32 loadSkin(const QString& appPath, Skin& skin);

// The empty-slot step of loadSkin on its own: the top-left 5 x 5 pixels stretched over the whole
// picture, so that it becomes one even fill in its corner's colour.
void evenOutSlideBackground(QImage& picture);

}  // namespace tv::workspace
