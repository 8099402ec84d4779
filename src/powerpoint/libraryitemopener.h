#pragma once
// How the library tree has an item opened: the bank opener does it, the library asks for it.
#include <QString>

namespace tv {

// Opens a library item into the bank. Called once per click on an item, with the item's full
// path on disk; never for a folder or the root.
class LibraryItemOpener {
public:
    virtual ~LibraryItemOpener() = default;
    virtual void openPPT(const QString& itemPath) = 0;
};

}  // namespace tv
