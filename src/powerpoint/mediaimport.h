#pragma once
// Linked media of a library presentation opened into the bank for the first time: the movies
// and sounds its slides link to are found and counted, and the user is offered to copy them
// beside the presentation and point the links at the copies (or, declining, to repair links
// that broke when the presentation was added from another folder). The presentation is saved,
// closed and opened again only when a link changed, so an item is never rewritten for nothing.
// Whether it may be written is asked of the file (its permissions, another program's lock), not
// of the engine: the bank opens every item read-only.
#include "document/document_ui.h"
#include "platform/office/engine.h"

#include <QString>
#include <vector>

namespace tv {

class MediaImport {
public:
    enum class Outcome {
        Continue,    // go on making the thumbnails (the presentation may have been reopened)
        Ended,       // the user stopped the open: the presentation is closed
        EngineLost,  // handed back to the caller's rebuild
    };

    // `addFileFolder`: the folder a file is being added to the library from ("" when none); a
    // link whose file is missing is looked for there by its file name.
    MediaImport(office::OfficeEngine& engine, DocumentUi& ui, QString productName, QString addFileFolder = {});

    // `presentation` is the item opened from `itemPath`; it is replaced by the reopened one.
    Outcome run(office::PresentationId& presentation, const QString& itemPath);

    // Cancel was pressed during the scan or a pass.
    bool importCancelled() const { return importCancelled_; }
    // Linked media were found and a question asked.
    bool mediaFound() const { return mediaFound_; }

    // Another program holds the item open for writing (its lock file lies beside it).
    static bool openElsewhere(const QString& itemPath);
    // The item and its folder take writing.
    static bool writable(const QString& itemPath);

private:
    struct Link {
        int slide;
        int shape;
        QString link;
    };
    // A missing or empty link's file from the add-source folder, when it is there; else "".
    QString fromAddFolder(const QString& link) const;
    // Sets the links in the item on disk and opens the bank's presentation of it again.
    Outcome keepLinks(office::PresentationId& presentation, const QString& itemPath, const std::vector<Link>& changes);

    office::OfficeEngine& engine_;
    DocumentUi& ui_;
    QString productName_;
    QString addFileFolder_;
    bool importCancelled_ = false;
    bool mediaFound_ = false;
};

}  // namespace tv
