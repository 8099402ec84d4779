#pragma once
// The program's own skin and interface pictures, drawn in code: the frame pieces, the bar and
// the logo of the main window, the empty-slot and padlock pictures it starts with, the splash,
// the toolbar icons and the link badges that capture slides carry. The skin generator writes them
// into "dat/" at build time; designSkin() starts the window with the same pictures.
//
// The frame is designed as one picture of the window at its design size (681 x 479) and cut into
// nine pieces at columns 100 and 420 and rows 218 and 368. The window grows by repeating the
// pieces' last row or column, so those rows and columns only cross flat areas: the library panel,
// the bank and show panels and the plain background. The bottom-middle piece is one row taller
// than its neighbours (it starts at row 367) because it is drawn one row higher than they are.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace tv::workspace::art {

constexpr int kDesignWidth = 681;
constexpr int kDesignHeight = 479;
constexpr int kColumnWidth[3] = {100, 320, 261};
constexpr int kRowHeight[3] = {218, 150, 111};

// The whole frame at its design size.
QImage frameDesign();
// Frame piece 0..8 (numbered column by column).
QImage framePiece(int index);
QImage barLeft();
QImage barRight();
QImage logo();
QImage emptySlot();
QImage padlock(bool closed);
QImage splash();
// A pager's button (the arrows beside the page counters), size x size pixels, pointing forward
// (right) or back (left), in one of the hot-spot states: 0 disabled, 1 down, 2 over, 3 up.
QImage pagerButton(bool forward, int state, int size = 18);
QImage appIcon(int size);

// A toolbar picture by its key: the main toolbar's "new", "open", "save", "email", "print", "ppt",
// "word", "excel", "web", "pic", "present_view", "present_edit", and the browser toolbars' "back",
// "forward", "capture", "refresh", "stop", "home", "close". A null image for any other key.
QImage toolbarIcon(const QString& key, int size = 24);
// The picture a capture slide carries as its link to the source: the spreadsheet's (false) or the
// web page's (true).
QImage linkBadge(bool web);

// A 32-bit bitmap file (with a version-5 header) that keeps the picture's alpha channel.
QByteArray bmpWithAlpha(const QImage& image);

// Every file the program finds in "dat/", with how it is stored.
enum class Storage {
    EncodedPng,  // a PNG with its bytes reversed (the encoded picture files)
    PlainPng,    // an ordinary PNG under whatever name
    PlainBmp,    // an ordinary bitmap with alpha
    Text,        // a text file (image unused)
};
struct ShippedFile {
    QString name;  // relative to "dat/"
    Storage storage;
    QImage image;
    QByteArray text;
};
std::vector<ShippedFile> shippedFiles();

}  // namespace tv::workspace::art
