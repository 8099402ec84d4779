/*
 * Builds a presentation heavy with embedded spreadsheets and custom shapes through a private
 * office process, and saves it as a PowerPoint 97 file. makeEmbeddedObjectsDeck starts the
 * process, connects, opens a hidden Impress document and adds slides. It then gives each slide its
 * share of custom shapes (addCustomShape) and spreadsheet objects (addSpreadsheet, whose cells
 * come from figures). Afterwards it stores and closes the document, asks the office to end, and
 * waits for the process before killing it; a UNO exception on the way becomes the returned error.
 */
#include "support/uno/embedded_deck.h"

#include "platform/office/lo/office_process.h"
#include "platform/office/lo/uno_connection.h"
#include "platform/office/lo/uno_context.h"
#include "platform/office/lo/uno_util.h"

#include <QColor>

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <unistd.h>

#include <vector>

namespace tvtest {

namespace {

using namespace tv::office::lo;
namespace awt = css::awt;
namespace container = css::container;
namespace sheet = css::sheet;
namespace table = css::table;

// The office's spreadsheet object (Calc's class id).
const char* const kCalcClassId = "47BBB4CB-CE4C-4E80-a591-42d9ae74950f";
// Shape types taken in turn by slide and shape number, so neighbouring shapes differ.
const char* const kShapeKinds[] = {"star5",  "right-arrow", "cloud",   "smiley",   "sun",     "moon",
                                   "heart",  "hexagon",     "octagon", "can",      "cube",    "lightning",
                                   "round-rectangle", "flowchart-process", "flowchart-decision", "wedge-ellipse-callout"};
// The size of each sheet's block: figures fills it and each chart reads it whole.
constexpr int kRows = 40, kColumns = 8;

// One sheet's figures, a row of headings and a column of labels around them.
Sequence<Sequence<Any>> figures(int object, int sheetIndex) {
    // Row 0 holds Quarter 0 to Quarter 7, cell 0,0 included. Column 0 below it holds Region 1 to
    // Region 39. The rest are numbers in 0..100 that vary with object and sheet: row 2, column 3
    // of object 1, sheet 2 is (222 + 11 + 10) % 101 = 41.
    Sequence<Sequence<Any>> rows(kRows);
    for (int r = 0; r < kRows; ++r) {
        Sequence<Any> row(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            if (r == 0)
                row.getArray()[c] <<= ou(QStringLiteral("Quarter %1").arg(c));
            else if (c == 0)
                row.getArray()[c] <<= ou(QStringLiteral("Region %1").arg(r));
            else
                row.getArray()[c] <<= double((r * c * 37 + object * 11 + sheetIndex * 5) % 101);
        }
        rows.getArray()[r] = row;
    }
    return rows;
}

void addSpreadsheet(const Reference<css::lang::XMultiServiceFactory>& factory,
                    const Reference<drawing::XDrawPage>& page, int object, int sheets) {
    // Once its CLSID is set, the shape's Model property gives the embedded spreadsheet document.
    Reference<drawing::XShape> ole(factory->createInstance(OUString("com.sun.star.drawing.OLE2Shape")), UNO_QUERY_THROW);
    page->add(ole);
    ole->setPosition(awt::Point(2000, 7000));
    ole->setSize(awt::Size(16000, 8000));
    Reference<beans::XPropertySet> props(ole, UNO_QUERY_THROW);
    props->setPropertyValue(OUString("CLSID"), Any(OUString::createFromAscii(kCalcClassId)));
    Reference<sheet::XSpreadsheetDocument> book(props->getPropertyValue(OUString("Model")), UNO_QUERY_THROW);
    Reference<sheet::XSpreadsheets> all = book->getSheets();
    for (int s = 0; s < sheets; ++s) {
        const OUString name = ou(QStringLiteral("Figures %1").arg(s + 1));
        Reference<container::XIndexAccess> indexed(all, UNO_QUERY_THROW);
        // Sheets the new book already has are reused under their own names. A sheet named Figures
        // s+1 is inserted only where the book has none at index s.
        if (indexed->getCount() <= s) all->insertNewByName(name, sal_Int16(s));
        Reference<sheet::XSpreadsheet> one(indexed->getByIndex(s), UNO_QUERY_THROW);
        // The range is kColumns x kRows cells, matching the size figures() returns.
        Reference<sheet::XCellRangeData>(one->getCellRangeByPosition(0, 0, kColumns - 1, kRows - 1), UNO_QUERY_THROW)
            ->setDataArray(figures(object, s));
        table::CellRangeAddress range;
        range.Sheet = sal_Int16(s);
        range.EndColumn = kColumns - 1;
        range.EndRow = kRows - 1;
        Reference<table::XTableCharts> charts = Reference<table::XTableChartsSupplier>(one, UNO_QUERY_THROW)->getCharts();
        // Two charts per sheet over the whole block, side by side at x 500 and 9500. Each takes
        // the first row and first column as headers.
        for (int c = 0; c < 2; ++c)
            charts->addNewByName(ou(QStringLiteral("Chart %1.%2").arg(s + 1).arg(c + 1)), awt::Rectangle(500 + c * 9000, 12000, 8500, 6000),
                                 seq({range}), true, true);
    }
}

void addCustomShape(const Reference<css::lang::XMultiServiceFactory>& factory, const Reference<drawing::XDrawPage>& page,
                    int slide, int n, int onSlide) {
    Reference<drawing::XShape> shape(factory->createInstance(OUString("com.sun.star.drawing.CustomShape")),
                                     UNO_QUERY_THROW);
    page->add(shape);
    // Six shapes per row: the shape with onSlide 7 sits in column 1, row 1, at (4900, 3700).
    shape->setPosition(awt::Point(500 + (onSlide % 6) * 4400, 500 + (onSlide / 6) * 3200));
    shape->setSize(awt::Size(4000, 2800));
    Reference<beans::XPropertySet> props(shape, UNO_QUERY_THROW);
    // slide counts from 1, so the first shape of slide 1 is right-arrow; with 16 kinds the choice
    // repeats every 16 shapes.
    const char* kind = kShapeKinds[(slide + n) % std::size(kShapeKinds)];
    props->setPropertyValue(OUString("CustomShapeGeometry"), Any(seq({prop("Type", Any(OUString::createFromAscii(kind)))})));
    // The hue steps 47 degrees per shape (shape 8: 376 % 360 = 16). The mask drops the alpha byte,
    // leaving 0xRRGGBB.
    props->setPropertyValue(OUString("FillColor"), Any(sal_Int32(QColor::fromHsv((n * 47) % 360, 150, 230).rgb() & 0xffffff)));
    // The text is Item slide.k, with k counted from 1 on each slide.
    Reference<css::text::XTextRange>(shape, UNO_QUERY_THROW)->setString(ou(QStringLiteral("Item %1.%2").arg(slide).arg(onSlide + 1)));
}

}  // namespace

QString makeEmbeddedObjectsDeck(const QString& path, const EmbeddedDeckShape& shape, const QString& scratchDir) {
    const QString programDir = QStringLiteral(TV_LO_PROGRAM_DIR);
    QString error;
    // The local UNO context is made before the office starts; its error text is returned
    // unchanged.
    const Reference<css::uno::XComponentContext> local = localContext(programDir, error);
    if (!local.is()) return error;
    OfficeProcess process;
    error = process.start(programDir, scratchDir);
    if (!error.isEmpty()) return error;
    Reference<css::lang::XComponent> doc;
    try {
        const auto connected = connectToOffice(local, process, QStringLiteral("LibreOffice"), 120000,
                                               RestartOn::FreshProfileExit, [] { usleep(20000); });
        if (!connected) return connected.message();
        const Reference<css::uno::XComponentContext> ctx = connected.value();
        const Reference<frame::XDesktop2> desktop = frame::Desktop::create(ctx);
        doc = Reference<frame::XComponentLoader>(desktop, UNO_QUERY_THROW)
                  ->loadComponentFromURL(OUString("private:factory/simpress"), OUString("_blank"), 0,
                                         seq({prop("Hidden", Any(true))}));
        const Reference<css::lang::XMultiServiceFactory> factory(doc, UNO_QUERY_THROW);
        const Reference<drawing::XDrawPages> pages = Reference<drawing::XDrawPagesSupplier>(doc, UNO_QUERY_THROW)->getDrawPages();
        // At least one slide, whatever the shape asks for; sheets per spreadsheet are likewise at
        // least one below.
        const int slides = std::max(1, shape.slides);
        while (pages->getCount() < slides) pages->insertNewByIndex(pages->getCount() - 1);
        int object = 0, custom = 0;
        // custom and object count across the whole deck, so colours, kinds and figures differ from
        // slide to slide. Spreadsheet o lands on slide index o * slides / spreadsheets: with 20
        // spreadsheets over 68 slides, object 1 goes on index 3. When spreadsheets is 0, the
        // object test fails first and no division is reached.
        for (int i = 0; i < slides; ++i) {
            const Reference<drawing::XDrawPage> page(pages->getByIndex(i), UNO_QUERY_THROW);
            // Differences of floored shares spread customShapes over the slides and add up to it
            // exactly: 1000 over 68 slides gives 14 on the first slide (1000/68) and 15 on the
            // second (2000/68 - 14).
            const int shapesHere = (shape.customShapes * (i + 1)) / slides - (shape.customShapes * i) / slides;
            for (int k = 0; k < shapesHere; ++k) addCustomShape(factory, page, i + 1, custom++, k);
            // The spreadsheets go evenly over the slides, the first on the first.
            while (object < shape.spreadsheets && object * slides / shape.spreadsheets == i)
                addSpreadsheet(factory, page, object++, std::max(1, shape.sheets));
        }
        // storeToURL writes a copy with the PowerPoint 97 filter; the document stays open in the
        // office until it is closed below.
        Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
            ->storeToURL(ou(fileUrl(path)), seq({prop("FilterName", Any(OUString("MS PowerPoint 97")))}));
        Reference<css::util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
        // Dropping the reference leaves nothing here holding the document when the desktop is
        // asked to end.
        doc.clear();
        try {
            desktop->terminate();
        } catch (...) {
            // The office ends while it answers.
        }
    } catch (const css::uno::Exception& e) {
        // Any UNO exception from connecting onwards ends up here; the process is still waited for
        // and killed below.
        error = QStringLiteral("the office could not make the deck: %1").arg(qs(e.Message));
    }
    // Gives the office up to 10 s to end after terminate, then kills it, whether the try completed
    // or threw.
    process.waitForExit(10000);
    process.kill();
    return error;
}

}  // namespace tvtest
