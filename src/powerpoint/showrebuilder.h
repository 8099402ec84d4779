#pragma once
// Rebuilding the show after the office engine was lost: every slide is copied again, in show
// order, from the source its record names into the new, empty show presentation. A slide taken
// from a custom presentation file is copied from that file's presentation, decoded into a
// scratch copy first. A slide is taken only when its source still holds it: the file was not
// written since the record was made (its time says so), or the slide at the record's index has
// the record's name and notes. Never another slide in its place: slides whose source cannot give
// them back are left out, the report says which and why, and the records, groups, markers and
// pictures are brought into step with the slides the presentation really holds.
#include "core/fileutil.h"
#include "document/document_ui.h"
#include "document/model.h"
#include "platform/office/engine.h"
#include "platform/scratchfolder.h"

#include <QImage>
#include <QSize>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace tv {

class ShowRebuilder {
public:
    // Why a slide could not be brought back from the source its record names.
    enum class Why {
        CannotOpen,    // the file is gone or cannot be opened
        NotThere,      // the file no longer holds that slide: too few slides, or another one at its place
        CopyFailed,    // the office could not copy it
    };
    struct Missing {
        int slide = 0;    // its number in the old show
        QString source;   // the file its record names
        Why why = Why::CannotOpen;
        friend bool operator==(const Missing&, const Missing&) = default;
    };
    struct Result {
        int rebuilt = 0;               // slides the show holds now
        std::vector<int> leftOut;      // numbers the left-out slides had in the old show
        std::vector<Missing> missing;  // why each was left out (empty when the engine was lost again)
        bool lost = false;             // the engine was lost again: the show is left empty
    };

    ShowRebuilder(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& pictures,
                  ScratchPaths scratch, QSize showSize, DocumentUi& ui);

    // `show` is the new, empty show presentation.
    Result rebuild(office::PresentationId show);

    // A message: its title, text and whether it is critical.
    struct Report {
        QString title;
        QString text;
        bool critical = false;
    };
    // The first message after the engine was lost, before it is started again. With an empty show
    // it says that the office is opened again (OK); with slides it asks whether to rebuild them
    // (Yes) or to clear the show (No), and says which answer does what. `whileSaving`: the loss cut
    // a save short, and the question says that nothing was saved.
    static Report lostMessage(int showCount, bool whileSaving);
    // The message that reports the result.
    static Report report(const Result& result);

private:
    // Opens the source of a record (decoding a custom presentation file); null when it cannot.
    office::PresentationId openSource(const QString& path, bool& lost);
    // What an opened source tells of the slides records name in it.
    struct OpenSource {
        office::PresentationId presentation;
        int count = 0;
        std::optional<FileStamp> stamp;                            // the file's time now
        std::optional<QList<office::SlideNameAndNotes>> texts;     // read at the first need
        bool unreadable = false;  // opened, but its slides could not be counted or read
    };
    // Whether `source` still holds the slide record `r` names; reads the source's names and notes
    // when the file's time alone cannot tell. Sets `lost` when the engine went, and the source's
    // `unreadable` when those could not be read (the slide is then not taken as gone from it).
    bool stillHolds(OpenSource& source, const SlideRecord& r, bool& lost);

    office::OfficeEngine& engine_;
    DocumentState& document_;
    std::vector<QImage>& pictures_;
    ScratchPaths scratch_;
    QSize showSize_;
    DocumentUi& ui_;
};

}  // namespace tv
