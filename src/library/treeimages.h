#pragma once
// The nine small pictures of the library tree, drawn in code so the tree never depends on
// picture files: 1 closed folder, 2 presentation, 3 word-processor document, 4 open folder,
// 5 spreadsheet, 6 web page, 7 pointer, 8 custom presentation (a slide), 9 picture.
#include <QIcon>
#include <QPixmap>

namespace tv {

// The picture of image number `image` (1 to 9) at `size` pixels square; a null pixmap for any
// other number.
QPixmap drawTreeImage(int image, int size = 16);

// The same as an icon holding the picture at 16, 24 and 32 pixels; null for an unknown number.
QIcon treeImageIcon(int image);

}  // namespace tv
