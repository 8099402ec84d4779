/*
 * Prints a range of the presentation's slides on a paged device as full slides, handouts of 2, 3
 * or 6 per page, notes pages or a text outline. `print` first gathers everything from the engine:
 * exported slide pictures, notes text or outline entries taken from the slide shapes. Only then
 * does it start the painter and lay out each copy in turn. Helper functions parse a copy count
 * from text, centre a picture of a given aspect in a box, and place handout slots on a page.
 */
#include "powerpoint/showprinter.h"

#include "core/fileutil.h"
#include "core/numeric.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// The slide pictures are exported at this width; handouts and pages scale them down.
constexpr int kExportWidth = 1280;

// Centres the largest rectangle of width/height ratio `aspect` inside `box`. For a 200×100 box and
// aspect 4/3, a width of 200 would need height 150. So the height becomes 100, the width 133.3,
// and the result is inset 33.3 on the left.
QRectF fitted(const QRectF& box, double aspect) {
    double w = box.width();
    double h = w / aspect;
    if (h > box.height()) {
        h = box.height();
        w = h * aspect;
    }
    return QRectF(box.x() + (box.width() - w) / 2.0, box.y() + (box.height() - h) / 2.0, w, h);
}

}  // namespace

// Reads only the number at the start of the text, with optional sign, decimals and exponent, and
// ignores what follows. No number, a value of 0 or less, or 100 and above all give 1. A value that
// rounds to 0 is raised to 1, so "abc", "-3" and "250" each yield 1.
int copiesFromText(const QString& text) {
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = leadingNumber.match(text);
    const double v = m.hasMatch() ? m.captured(1).toDouble() : 0.0;
    if (v > 0.0 && v < 100.0) return int(std::max<std::int64_t>(1, roundHalfEven(v)));
    return 1;
}

// Any print kind other than the three handout kinds puts one slide on a page.
int slidesPerPage(PrintWhat what) {
    switch (what) {
    case PrintWhat::Handouts2: return 2;
    case PrintWhat::Handouts3: return 3;
    case PrintWhat::Handouts6: return 6;
    default: return 1;
    }
}

// Splits `page` into cells, row by row. Six slides use 2 columns × 3 rows; two or three use 1
// column. Each cell is inset by 3% of the page height on every side, and the slide is centred in
// what remains. The list length equals slidesPerPage, which `print` relies on to start pages.
QList<QRectF> handoutSlots(PrintWhat what, const QRectF& page, double slideAspect) {
    const int per = slidesPerPage(what);
    const int cols = per == 6 ? 2 : 1;
    const int rows = per / cols;
    // Three slides a page keep the right half for the audience's notes.
    const double usedWidth = per == 3 ? page.width() / 2.0 : page.width();
    const double gap = page.height() * 0.03;
    const double cellW = usedWidth / cols;
    const double cellH = page.height() / rows;
    QList<QRectF> places;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QRectF cell(page.x() + c * cellW, page.y() + r * cellH, cellW, cellH);
            places << fitted(cell.adjusted(gap, gap, -gap, -gap), slideAspect);
        }
    return places;
}

// Takes the first visible placeholder with text as the title, with its whitespace collapsed. Every
// other visible text box, auto shape or placeholder adds its non-blank lines, trimmed. Shapes of
// any other type and blank or hidden shapes are skipped.
OutlineEntry outlineEntry(const QList<office::ShapeInfo>& shapes) {
    OutlineEntry e;
    bool titled = false;
    for (const office::ShapeInfo& s : shapes) {
        if (!s.hasText || s.text.trimmed().isEmpty() || !s.visible) continue;
        const bool textShape = s.type == office::ShapeType::Placeholder || s.type == office::ShapeType::TextBox ||
                               s.type == office::ShapeType::AutoShape;
        if (!textShape) continue;
        if (!titled && s.type == office::ShapeType::Placeholder) {
            e.title = s.text.simplified();
            titled = true;
            continue;
        }
        for (const QString& line : s.text.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) e.lines << line.trimmed();
    }
    return e;
}

ShowPrinter::ShowPrinter(office::OfficeEngine& engine, office::PresentationId show, QString scratchFolder)
    : engine_(engine), show_(show), scratch_(std::move(scratchFolder)) {}

office::Result<> ShowPrinter::print(const PrintRequest& request, QPagedPaintDevice& device) {
    const office::Result<int> count = engine_.slideCount(show_);
    if (!count.ok()) return count;
    // `max(1, count)` keeps the clamp bounds ordered even for an empty presentation, which is
    // rejected just below. `to` is never below `from`: with 10 slides, from 12 and to 3 both
    // become 10.
    const int from = std::clamp(request.from, 1, std::max(1, *count));
    const int to = std::clamp(std::max(request.to, from), 1, std::max(1, *count));
    if (*count < 1) return office::Result<>::failure(QStringLiteral("the presentation has no slides"));
    const office::Result<QSizeF> size = engine_.slideSize(show_);
    if (!size.ok()) return size;
    // A zero slide height falls back to a 4:3 ratio rather than dividing by zero.
    const double aspect = size->height() > 0 ? size->width() / size->height() : 4.0 / 3.0;

    // Everything the pages show, gathered before the first page is drawn.
    struct Slide {
        int index;
        QImage picture;
        QString notes;
        OutlineEntry outline;
    };
    std::vector<Slide> slides;
    // One scratch file is reused for every slide's export. It is removed on each return once
    // exporting has begun.
    const QString scratch = appFile(scratch_, QStringLiteral("print.jpg"));
    for (int i = from; i <= to; ++i) {
        Slide s{i, {}, {}, {}};
        if (request.what == PrintWhat::Outline) {
            const office::Result<QList<office::ShapeInfo>> shapes = engine_.shapes(show_, i);
            if (!shapes.ok()) return shapes;
            s.outline = outlineEntry(*shapes);
        } else {
            // The height follows the slide ratio. A 16:9 slide exports at 1280 × 720.
            const QSize pixels(kExportWidth, int(std::lround(kExportWidth / aspect)));
            const office::Result<> exported = engine_.exportSlide(show_, i, scratch, pixels);
            if (!exported.ok()) {
                QFile::remove(scratch);
                return exported;
            }
            s.picture.load(scratch);
            if (s.picture.isNull()) {
                QFile::remove(scratch);
                return office::Result<>::failure(QStringLiteral("the picture of slide %1 cannot be read").arg(i));
            }
            if (request.what == PrintWhat::NotesPages) {
                const office::Result<QString> notes = engine_.notesText(show_, i);
                if (!notes.ok()) {
                    QFile::remove(scratch);
                    return notes;
                }
                s.notes = *notes;
            }
        }
        slides.push_back(std::move(s));
    }
    QFile::remove(scratch);

    // Slides print on a page of their own shape; handouts, notes pages and the outline upright.
    const bool wide = request.what == PrintWhat::Slides && aspect > 1.0;
    // Only full slides with a wider-than-tall ratio go landscape.
    device.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);

    QPainter painter;
    if (!painter.begin(&device)) return office::Result<>::failure(QStringLiteral("the printer cannot be started"));
    // The PDF engine writes nothing for a first stroke whose pen equals the painter's starting
    // pen (the first handout frame went missing): start from no pen, so every pen set is new.
    painter.setPen(Qt::NoPen);
    // Every size below is measured in `unit`, so the layout scales with the device page.
    const QRectF page(QPointF(0, 0), QSizeF(painter.viewport().size()));
    const double unit = page.height() / 100.0;  // one hundredth of the page's height
    QFont body = painter.font();
    // The text height is 1.6% of the page height, never under one pixel.
    body.setPixelSize(std::max(1, int(unit * 1.6)));
    QFont bold = body;
    bold.setBold(true);
    // Draws the picture, then a black outline at least one pixel wide on top of it.
    const auto frame = [&](const QRectF& r, const QImage& picture) {
        painter.drawImage(r, picture);
        painter.setPen(QPen(Qt::black, std::max(1.0, unit * 0.08)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    };

    bool firstPage = true;
    // The device already has a page open once the painter has begun. A new page is requested only
    // before the second and later pages.
    const auto newPage = [&] {
        if (!firstPage) device.newPage();
        firstPage = false;
    };
    // There is a margin of 5% of the page height on every side.
    const QRectF margins = page.adjusted(unit * 5, unit * 5, -unit * 5, -unit * 5);
    const int copies = std::max(1, request.copies);
    // Each copy repeats the whole layout, starting on a fresh page. A copy count of 0 or less
    // prints once.
    for (int copy = 0; copy < copies; ++copy) {
        switch (request.what) {
        case PrintWhat::Slides:
            for (const Slide& s : slides) {
                newPage();
                painter.drawImage(fitted(margins, aspect), s.picture);
            }
            break;
        case PrintWhat::Handouts2:
        case PrintWhat::Handouts3:
        case PrintWhat::Handouts6: {
            const QList<QRectF> places = handoutSlots(request.what, margins, aspect);
            for (std::size_t i = 0; i < slides.size(); ++i) {
                // Slides fill the slots in order and wrap to a new page when the slot index
                // returns to 0. Eight slides at six per page give 6 on one page and 2 on the next.
                const int place = int(i % std::size_t(places.size()));
                if (place == 0) newPage();
                frame(places[place], slides[i].picture);
                if (request.what == PrintWhat::Handouts3) {
                    // Lines beside each slide for the audience's own notes.
                    const QRectF& r = places[place];
                    // The note lines start just right of the page's middle, in the half that
                    // handoutSlots leaves free.
                    const double left = margins.x() + margins.width() / 2.0 + unit * 2;
                    painter.setPen(QPen(Qt::gray, std::max(1.0, unit * 0.06)));
                    for (int line = 1; line <= 6; ++line) {
                        // Six lines split the slot's height into seven equal bands.
                        const double y = r.top() + r.height() * line / 7.0;
                        painter.drawLine(QPointF(left, y), QPointF(margins.right(), y));
                    }
                }
            }
            break;
        }
        case PrintWhat::NotesPages:
            for (const Slide& s : slides) {
                newPage();
                // The picture takes the top 45% of the page and the notes the bottom half, inset 3
                // units on each side. The slide number is printed in the bottom right corner.
                const QRectF top(margins.x(), margins.y(), margins.width(), margins.height() * 0.45);
                frame(fitted(top, aspect), s.picture);
                const QRectF text(margins.x() + unit * 3, margins.y() + margins.height() * 0.5,
                                  margins.width() - unit * 6, margins.height() * 0.5);
                painter.setPen(Qt::black);
                painter.setFont(body);
                painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s.notes);
                painter.drawText(QRectF(margins.x(), margins.bottom() - unit * 3, margins.width(), unit * 3),
                                 Qt::AlignRight | Qt::AlignBottom, QString::number(s.index));
            }
            break;
        case PrintWhat::Outline: {
            newPage();
            double y = margins.top();
            const double line = unit * 2.6;
            // Starts a new page when the next `lines` lines would run past the bottom margin.
            const auto room = [&](int lines) {
                if (y + line * lines > margins.bottom()) {
                    newPage();
                    y = margins.top();
                }
            };
            painter.setPen(Qt::black);
            for (const Slide& s : slides) {
                room(1);
                painter.setFont(bold);
                painter.drawText(QRectF(margins.x(), y, unit * 6, line), Qt::AlignLeft | Qt::AlignVCenter,
                                 QString::number(s.index));
                // A slide with no title placeholder text is listed as "Slide N".
                const QString title = s.outline.title.isEmpty() ? QStringLiteral("Slide %1").arg(s.index)
                                                                : s.outline.title;
                painter.drawText(QRectF(margins.x() + unit * 6, y, margins.width() - unit * 6, line),
                                 Qt::AlignLeft | Qt::AlignVCenter, title);
                y += line;
                painter.setFont(body);
                for (const QString& text : s.outline.lines) {
                    room(1);
                    painter.drawText(QRectF(margins.x() + unit * 10, y, margins.width() - unit * 10, line),
                                     Qt::AlignLeft | Qt::AlignVCenter, text);
                    y += line;
                }
                // A half line of space separates one slide's entry from the next.
                y += line / 2.0;
            }
            break;
        }
        }
    }
    // Pages are only final once the painter ends, so a failure here is reported as an unfinished
    // print job.
    if (!painter.end()) return office::Result<>::failure(QStringLiteral("the print job could not be finished"));
    return {};
}

}  // namespace tv
