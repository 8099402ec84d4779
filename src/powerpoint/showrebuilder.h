#pragma once
// Rebuilding the show after the office engine was lost: every slide is copied again, in show
// order, from the source its record names into the new, empty show presentation. A slide taken
// from a custom presentation file is copied from that file's presentation, decoded into a
// scratch copy first. Slides whose source cannot be had are left out, and the records, groups,
// markers and pictures are brought into step with the slides the presentation really holds.
#include "document/document_ui.h"
#include "document/model.h"
#include "platform/office/engine.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace tv {

class ShowRebuilder {
public:
    struct Result {
        int rebuilt = 0;             // slides the show holds now
        std::vector<int> leftOut;    // numbers the left-out slides had in the old show
        bool lost = false;           // the engine was lost again: the show is left empty
    };

    ShowRebuilder(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& pictures,
                  QString appPath, QSize showSize, DocumentUi& ui);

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

    office::OfficeEngine& engine_;
    DocumentState& document_;
    std::vector<QImage>& pictures_;
    QString appPath_;
    QSize showSize_;
    DocumentUi& ui_;
};

}  // namespace tv
