#pragma once
// Printing the show: slides, handouts of 2, 3 or 6 slides a page, notes pages and the outline,
// composed page by page from the engine's pictures of the slides and their texts, onto any paged
// device (a printer, or a PDF file).
#include "platform/office/engine.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;

namespace tv {

enum class PrintWhat { Slides, Handouts2, Handouts3, Handouts6, NotesPages, Outline };

struct PrintRequest {
    PrintWhat what = PrintWhat::Slides;
    int from = 1;
    int to = 1;
    int copies = 1;
};

// The copies typed into the dialog: the leading number of the text (0 when it has none); 1 unless
// it is above 0 and below 100, else the nearest whole number, a half going to the even one.
int copiesFromText(const QString& text);

// The slides a handout page holds and where they go on a page of `page` (device units), in the
// order they are filled.
int slidesPerPage(PrintWhat what);
QList<QRectF> handoutSlots(PrintWhat what, const QRectF& page, double slideAspect);

// A slide's title and its other text, for the outline.
struct OutlineEntry {
    QString title;
    QStringList lines;
};
OutlineEntry outlineEntry(const QList<office::ShapeInfo>& shapes);

class ShowPrinter {
public:
    // Slide pictures are exported to a scratch file in `scratchFolder` and deleted afterwards.
    ShowPrinter(office::OfficeEngine& engine, office::PresentationId show, QString scratchFolder);

    // Prints slides request.from..request.to (kept within the show) `copies` times over, each
    // copy whole before the next. The device's own page layout is used.
    office::Result<> print(const PrintRequest& request, QPagedPaintDevice& device);

private:
    office::OfficeEngine& engine_;
    office::PresentationId show_;
    QString scratch_;
};

}  // namespace tv
