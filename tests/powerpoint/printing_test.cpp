// Printing the show to a PDF file: the pages of each kind, the range and the copies, the outline's
// titles, and the dialog that asks for them.
#include "powerpoint/printcommand.h"
#include "powerpoint/printdialog.h"
#include "powerpoint/showprinter.h"
#include "powerpoint/showsession.h"
#include "support/fake_engine.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

using namespace tv;

namespace {

// What poppler says of a PDF file: its page count and its text.
int pdfPages(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(20000)) return -1;
    const QRegularExpressionMatch m =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption).match(p.readAllStandardOutput());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& pdf, int page = 0) {
    QProcess p;
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    p.start("pdftotext", args << pdf << "-");
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Page 1 of a PDF file as a picture, drawn without smoothing so that thin lines stay whole pixels.
QImage firstPage(const QString& pdf) {
    const QString base = pdf + QStringLiteral("-page1");
    QProcess p;
    p.start("pdftoppm", {"-r", "40", "-aa", "no", "-aaVector", "no", "-f", "1", "-l", "1", "-png", "-singlefile", pdf, base});
    if (!p.waitForFinished(20000)) return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// Each slide of the fixture show is one plain colour, far from its neighbours and from paper.
QColor slideColour(int i) { return QColor::fromHsv((i * 51) % 360, 200, 210); }

int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

class NoShowUi : public ShowUi {
public:
    void redrawScreen() override {}
    void redrawShowCounter() override {}
    void enableControls(bool) override {}
    void setBusy(bool) override {}
    void rebuild() override {}
    void clearPreview() override {}
    int showRows() override { return 2; }
    int showCols() override { return 3; }
    void redrawAfterClearing() override {}
    std::optional<bool> linkSlides(const QString&) override { return true; }
    QSize showThumbnailSize() override { return {48, 36}; }
};

class Host : public PrintHost {
public:
    bool controlsEnabled() override { return controls; }
    void enableControls(bool enabled) override { controls = enabled; }
    void rebuild() override { ++rebuilds; }
    bool controls = true;
    int rebuilds = 0;
};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(scratch.take());  // the program's own folder
        ASSERT_TRUE(engine.start().ok());
        allocateModel(document);
        const auto p = engine.add();
        ASSERT_TRUE(p.ok());
        show = *p;
        ASSERT_TRUE(engine.setSlideSize(show, office::kSlideSizeOnScreen).ok());
        for (int i = 1; i <= 7; ++i) {
            ASSERT_TRUE(engine.addSlide(show, i, office::SlideLayout::TitleAndText).ok());
            ASSERT_TRUE(engine.setShapeText(show, i, 1, QStringLiteral("Heading%1").arg(i)).ok());
            ASSERT_TRUE(engine.setShapeText(show, i, 2, QStringLiteral("Point%1a\nPoint%1b").arg(i)).ok());
            ASSERT_TRUE(engine.setNotesText(show, i, QStringLiteral("Speaker%1 notes").arg(i)).ok());
            ASSERT_TRUE(engine.setSlideBackground(show, i, slideColour(i)).ok());
        }
        session = std::make_unique<ShowSession>(engine, document, scratch, ui);
        session->setPresentation(show);
        document.show.pane.count = 7;
        command = std::make_unique<PrintCommand>(engine, document, *session, host);
    }

    // Prints a request to a fresh PDF file and gives its path.
    QString printToPdf(const PrintRequest& r, int dpi = 150) {
        const QString pdf = dir.filePath(QStringLiteral("out%1.pdf").arg(++jobs));
        command->printer().setOutputFormat(QPrinter::PdfFormat);
        command->printer().setOutputFileName(pdf);
        command->printer().setResolution(dpi);  // keeps the files small; the pages are the same
        EXPECT_TRUE(command->print(r).ok());
        return pdf;
    }

    QTemporaryDir dir;
    ScratchFolder scratch{dir.path()};
    tvtest::FakeOfficeEngine engine;
    office::PresentationId show;
    DocumentState document;
    NoShowUi ui;
    Host host;
    std::unique_ptr<ShowSession> session;
    std::unique_ptr<PrintCommand> command;
    int jobs = 0;
};

TEST_F(PrintTest, EachKindGivesItsPagesForASevenSlideShow) {
    struct Case { PrintWhat what; int pages; };
    for (const Case c : {Case{PrintWhat::Slides, 7}, Case{PrintWhat::Handouts2, 4}, Case{PrintWhat::Handouts3, 3},
                         Case{PrintWhat::Handouts6, 2}, Case{PrintWhat::NotesPages, 7}}) {
        SCOPED_TRACE(int(c.what));
        const QString pdf = printToPdf({c.what, 1, 7, 1});
        EXPECT_EQ(pdfPages(pdf), c.pages);
    }
    // Notes pages carry each slide's notes, in order.
    const QString notes = printToPdf({PrintWhat::NotesPages, 1, 7, 1});
    for (int page = 1; page <= 7; ++page) EXPECT_TRUE(pdfText(notes, page).contains(QStringLiteral("Speaker%1 notes").arg(page)));
    // The scratch picture is gone: the hold's lock is all there is.
    EXPECT_EQ(QDir(dir.filePath("temp")).entryList(QDir::Files), QStringList{"running.lock"});
    EXPECT_TRUE(host.controls);
}

TEST_F(PrintTest, TheFirstPageOfEachKindShowsItsSlidesFramedWhereTheyBelong) {
    // A place on the page (as parts of its width and height) and the slide seen there; 0 = paper.
    struct Spot { double x, y; int slide; };
    struct Case {
        PrintWhat what;
        bool landscape;
        bool framed;
        std::vector<Spot> spots;
    };
    const Case cases[] = {
        {PrintWhat::Slides, true, false, {{0.5, 0.5, 1}, {0.2, 0.7, 1}}},
        {PrintWhat::Handouts2, false, true, {{0.5, 0.28, 1}, {0.5, 0.72, 2}}},
        {PrintWhat::Handouts3, false, true, {{0.28, 0.2, 1}, {0.28, 0.5, 2}, {0.28, 0.8, 3}, {0.75, 0.57, 0}}},
        {PrintWhat::Handouts6, false, true,
         {{0.28, 0.2, 1}, {0.72, 0.2, 2}, {0.28, 0.5, 3}, {0.72, 0.5, 4}, {0.28, 0.8, 5}, {0.72, 0.8, 6}}},
        {PrintWhat::NotesPages, false, true, {{0.5, 0.3, 1}, {0.5, 0.8, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.what));
        // At a low resolution a frame line is one device pixel wide, the painter's starting pen.
        const QImage page = firstPage(printToPdf({c.what, 1, 7, 1}, 96));
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.width() > page.height(), c.landscape);
        for (const Spot& spot : c.spots) {
            SCOPED_TRACE(spot.slide);
            const QPoint at(int(spot.x * page.width()), int(spot.y * page.height()));
            const QColor seen = page.pixelColor(at);
            if (spot.slide == 0) {
                EXPECT_GT(colourDistance(seen, QColor(Qt::black)), 600) << "a slide where the paper belongs";
                continue;
            }
            EXPECT_LT(colourDistance(seen, slideColour(spot.slide)), 60)
                << qPrintable(seen.name()) << " instead of " << qPrintable(slideColour(spot.slide).name());
            if (!c.framed) continue;
            // Left from the slide's middle, a dark frame line comes before the paper.
            bool dark = false;
            int x = at.x();
            while (x > 0 && colourDistance(page.pixelColor(x, at.y()), QColor(Qt::white)) > 30) {
                dark = dark || colourDistance(page.pixelColor(x, at.y()), QColor(Qt::black)) < 150;
                --x;
            }
            EXPECT_TRUE(dark) << "the slide has no frame";
        }
    }
}

TEST_F(PrintTest, TheOutlineHasEachSlidesTitleAndText) {
    const QString pdf = printToPdf({PrintWhat::Outline, 1, 7, 1});
    EXPECT_GE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    int last = -1;
    for (int i = 1; i <= 7; ++i) {
        const int at = int(text.indexOf(QStringLiteral("Heading%1").arg(i)));
        EXPECT_GT(at, last) << "title " << i;
        last = at;
        EXPECT_TRUE(text.contains(QStringLiteral("Point%1b").arg(i)));
    }
    // No picture of a slide was needed for it.
    EXPECT_EQ(engine.calls("exportSlide"), 0);
}

TEST_F(PrintTest, ARangeAndCopiesPrintThoseSlidesThatManyTimes) {
    const QString range = printToPdf({PrintWhat::Slides, 3, 5, 1});
    EXPECT_EQ(pdfPages(range), 3);
    const QString copies = printToPdf({PrintWhat::Slides, 3, 5, 2});
    EXPECT_EQ(pdfPages(copies), 6);
    // Each copy whole before the next: slides 3, 4, 5, 3, 4, 5 (the outline shows the order).
    const QString outline = printToPdf({PrintWhat::Outline, 6, 7, 2});
    const QString text = pdfText(outline);
    EXPECT_EQ(text.count("Heading6"), 2);
    EXPECT_EQ(text.count("Heading5"), 0);
    EXPECT_LT(text.indexOf("Heading7"), text.lastIndexOf("Heading6"));
    // A range that ends before it starts prints its first slide; one past the show is cut.
    EXPECT_EQ(pdfPages(printToPdf({PrintWhat::Slides, 4, 2, 1})), 1);
    EXPECT_EQ(pdfPages(printToPdf({PrintWhat::Slides, 6, 9, 1})), 2);
}

TEST_F(PrintTest, AFailingExportIsReportedAndPrintsNothing) {
    tvtest::ScriptedMessages boxes;
    boxes.expect("PRINT ERROR", MsgAnswer::Ok);
    ASSERT_TRUE(engine.close(show).ok());  // the show's presentation is gone
    command->printer().setOutputFormat(QPrinter::PdfFormat);
    command->printer().setOutputFileName(dir.filePath("none.pdf"));
    EXPECT_FALSE(command->print({PrintWhat::Slides, 1, 7, 1}).ok());
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
    EXPECT_TRUE(host.controls);
}

// A printer that cannot start says so through Qt's own warning; that one warning is expected while
// this is alive, and counted. Any other warning still fails the test.
class ExpectPrinterStartWarning {
public:
    ExpectPrinterStartWarning() { previous_ = qInstallMessageHandler(&handle); }
    ~ExpectPrinterStartWarning() { qInstallMessageHandler(previous_); }
    static inline int seen = 0;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message == QLatin1String("QPainter::begin(): Returned false")) {
            ++seen;
            return;
        }
        previous_(type, context, message);
    }
    static inline QtMessageHandler previous_ = nullptr;
};

// As on a machine without a printer: the printer the program keeps is a PDF printer without a file,
// which cannot start. After that failure, Print to File in Printer Setup (the system's own dialog)
// prints the show into the file chosen, in the same run.
TEST_F(PrintTest, AFailedPrintLeavesAPrinterThatPrintsToTheFileChosenAfterIt) {
    ExpectPrinterStartWarning expected;
    ExpectPrinterStartWarning::seen = 0;
    command->printer().setOutputFormat(QPrinter::PdfFormat);
    ASSERT_TRUE(command->printer().outputFileName().isEmpty());
    tvtest::ScriptedMessages boxes;
    boxes.expect("PRINT ERROR", MsgAnswer::Ok);
    command->setDialogHook([](PrintDialog& d) {
        QMetaObject::invokeMethod(d.printButton(), &QPushButton::click, Qt::QueuedConnection);
    });
    command->showPrintDialog(nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "PRINT ERROR");
    EXPECT_EQ(ExpectPrinterStartWarning::seen, 1);
    EXPECT_TRUE(host.controls);

    // The dialog again: Printer Setup, Print to File into `pdf`, then Print.
    const QString pdf = dir.filePath("after failure.pdf");
    bool setupSeen = false, fileBoxFound = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->inherits("QPrintDialog") || setupSeen) return;
        setupSeen = true;
        // The destination list ends with the PDF file entry; the file box takes the name.
        if (auto* printers = modal->findChild<QComboBox*>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
        if (auto* file = modal->findChild<QLineEdit*>(QStringLiteral("filename"))) {
            fileBoxFound = true;
            file->setText(pdf);
        }
        QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
    });
    poll.start(5);
    command->setDialogHook([](PrintDialog& d) {
        QTimer::singleShot(0, &d, [&d] {
            d.printerSetupButton()->click();  // returns when the system's dialog has closed
            d.printButton()->click();
        });
    });
    command->showPrintDialog(nullptr);
    poll.stop();
    EXPECT_TRUE(setupSeen);
    EXPECT_TRUE(fileBoxFound);
    EXPECT_EQ(boxes.shown().size(), 1u) << "the print after the failure failed as well";
    EXPECT_EQ(ExpectPrinterStartWarning::seen, 1);
    EXPECT_EQ(pdfPages(pdf), 7);  // the dialog's first choice: every slide, once
}

TEST(PrintCopies, RoundHalvesToEvenWithinOneToNinetyNine) {
    struct Case { const char* text; int copies; };
    for (const Case c : {Case{"2.5", 2}, Case{"3.5", 4}, Case{"99", 99}, Case{"100", 1}, Case{"0", 1}, Case{"-3", 1},
                         Case{"abc", 1}, Case{"", 1}, Case{"7 copies", 7}, Case{" 12", 12}, Case{"0.4", 1},
                         Case{"99.4", 99}, Case{"99.6", 100}})
        EXPECT_EQ(copiesFromText(c.text), c.copies) << c.text;
}

TEST_F(PrintTest, TheDialogOffersTheShowsSlidesAndPrintsWhatWasChosen) {
    std::vector<PrintRequest> printed;
    QPrinter printer;
    PrintDialog dialog(7, false, printer, [&](const PrintRequest& r) { printed.push_back(r); });
    EXPECT_EQ(dialog.windowTitle(), "Print Presentation");
    EXPECT_EQ(dialog.fromSlide()->count(), 7);
    EXPECT_EQ(dialog.fromSlide()->currentText(), "1");
    EXPECT_EQ(dialog.toSlide()->currentText(), "7");
    EXPECT_EQ(dialog.copies()->text(), "1");
    EXPECT_TRUE(dialog.printerSetupButton()->isEnabled());
    // Slides per page only for handouts; the choice stays while the dialog is open.
    EXPECT_TRUE(dialog.handouts()->isHidden());
    dialog.printType()->setCurrentIndex(1);
    EXPECT_FALSE(dialog.handouts()->isHidden());
    EXPECT_FALSE(dialog.handoutsLabel()->isHidden());
    dialog.handouts()->setCurrentIndex(2);
    dialog.printType()->setCurrentIndex(2);
    EXPECT_TRUE(dialog.handouts()->isHidden());
    dialog.printType()->setCurrentIndex(1);
    EXPECT_EQ(dialog.handouts()->currentText(), "6");

    dialog.fromSlide()->setCurrentIndex(4);
    dialog.toSlide()->setCurrentIndex(1);
    dialog.copies()->setText("3.5");
    dialog.printButton()->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].what, PrintWhat::Handouts6);
    EXPECT_EQ(printed[0].from, 5);
    EXPECT_EQ(printed[0].to, 5);
    EXPECT_EQ(printed[0].copies, 4);
    EXPECT_EQ(dialog.toSlide()->currentText(), "5");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    PrintDialog locked(1, true, printer, {});
    EXPECT_FALSE(locked.printerSetupButton()->isEnabled());
    EXPECT_EQ(locked.fromSlide()->count(), 1);
    EXPECT_EQ(locked.toSlide()->count(), 1);
}

// The system's printer dialog belongs to the print dialog, so the window manager keeps it over
// that one: a dialog of the main window would open under the modal print dialog, out of sight,
// and leave the user with a print dialog that answers nothing.
TEST_F(PrintTest, PrinterSetupOpensTheSystemDialogOverThePrintDialog) {
    QPrinter printer;
    QWidget mainWindow;
    PrintDialog dialog(3, false, printer, {}, &mainWindow);
    dialog.show();
    QWidget* asked = nullptr;
    QWidget* askedParent = nullptr;
    bool askedIsPrintDialog = false;
    QTimer::singleShot(0, [&] {
        asked = QApplication::activeModalWidget();
        if (asked && asked != &dialog) {
            askedParent = asked->parentWidget();
            askedIsPrintDialog = asked->inherits("QPrintDialog");
            QMetaObject::invokeMethod(asked, "reject", Qt::QueuedConnection);
        }
    });
    dialog.printerSetupButton()->click();
    ASSERT_NE(asked, nullptr);  // gone now: compared, never read
    EXPECT_NE(asked, &dialog);
    EXPECT_TRUE(askedIsPrintDialog);
    EXPECT_EQ(askedParent, &dialog);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PrintTest, TheDialogOpensOnlyForASlideShowWithTheControlsOnAndNoPrintLock) {
    int opened = 0;
    command->setDialogHook([&](PrintDialog& d) {
        ++opened;
        QMetaObject::invokeMethod(d.closeButton(), &QPushButton::click, Qt::QueuedConnection);
    });
    command->showPrintDialog(nullptr);
    EXPECT_EQ(opened, 1);
    host.controls = false;
    command->showPrintDialog(nullptr);
    host.controls = true;
    document.presentationHeader.printLock = true;
    command->showPrintDialog(nullptr);
    document.presentationHeader.printLock = false;
    document.show.pane.count = 0;
    command->showPrintDialog(nullptr);
    EXPECT_EQ(opened, 1);
}

}  // namespace
