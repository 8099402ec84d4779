// makedecks: writes a few example presentations, made through the office engine, into a folder,
// so that a new library has slides to show at once.
//
//   makedecks <folder> [--long N [--page WxH]]
//
// With --long, the folder also gets "Long Deck.ppt": N numbered slides, for paging and scrolling;
// --page lays them on a page of W by H centimetres ("28x21", the office's own default) instead of
// the on-screen size, as decks made elsewhere come.
//
// The folder is made when it is missing. A deck that exists already is left as it is, so the
// program never replaces a file of the user's. Exit status 0 when every deck exists afterwards.
#include "platform/office/engine_factory.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using tv::office::OfficeEngine;
using tv::office::PresentationId;
using tv::office::Result;
using tv::office::SlideLayout;

// One slide of an example deck. The first slide of a deck uses only its title and notes, while
// later slides use body, bars and notes. An empty bars list gives two decorative squares instead
// of a chart, and empty notes leave the notes page unset.
struct SlideSpec {
    QString title;
    QString body;   // paragraphs separated by "\n"
    QString notes;
    QList<int> bars;  // a small bar chart, heights in percent
};

// A deck to write: its file name inside the folder, the subtitle shown on its first slide, its two
// colours and its slides in order.
struct DeckSpec {
    QString fileName;
    QString subtitle;
    QColor background;  // the slides' own background
    QColor accent;      // the band at the bottom and the shapes
    QList<SlideSpec> slides;
    QSizeF page = tv::office::kSlideSizeOnScreen;  // points; the slides' shapes are laid out to it
};

// An engine call that failed: what and why, and the run ends.
class Failure {
public:
    // Carries the message composed by check. It is thrown out of makeDeck and caught once in main,
    // which reports it and quits the engine.
    explicit Failure(QString what) : what_(std::move(what)) {}
    const QString& what() const { return what_; }

private:
    QString what_;
};

// Turns a failed Result into a Failure whose text reads "what: message", with a note added when
// the engine reports it was lost. A successful result returns with no effect.
void check(const Result<>& result, const char* what) {
    if (!result.ok())
        throw Failure(QStringLiteral("%1: %2%3")
                          .arg(QLatin1String(what), result.message(),
                               result.lost() ? QStringLiteral(" (the office engine was lost)") : QString()));
}

// Unwraps a result's value. check throws first on failure, so the dereference is reached only for
// successful results.
template <class T>
T valueOf(const Result<T>& result, const char* what) {
    check(result, what);
    return *result;
}

// Builds the three fixed example decks, while main adds the long deck separately. None of them
// sets page, so they keep the on-screen size.
QList<DeckSpec> exampleDecks() {
    QList<DeckSpec> decks;
    decks.append({QStringLiteral("Company Overview.ppt"),
                  QStringLiteral("Company overview"),
                  QColor(0xF4, 0xF7, 0xFB),
                  QColor(0x1F, 0x5F, 0xA8),
                  {
                      {QStringLiteral("Northwind Traders"), {}, QStringLiteral("Welcome everyone and introduce yourself."), {}},
                      {QStringLiteral("Who we are"),
                       QStringLiteral("Family business since 1987\nFine foods from twelve countries\n140 people in four offices"),
                       QStringLiteral("Keep this short: the audience knows the basics."), {}},
                      {QStringLiteral("Our history"),
                       QStringLiteral("1987 first shop in Bristol\n1996 wholesale starts\n2008 online ordering\n2019 new warehouse"),
                       QStringLiteral("Mention the founders by name."), {}},
                      {QStringLiteral("Where we work"),
                       QStringLiteral("Bristol (head office)\nLyon\nRotterdam\nBarcelona"),
                       QStringLiteral("The Barcelona office opened last spring."), {}},
                      {QStringLiteral("Our people"),
                       QStringLiteral("Buyers who travel to the producers\nA logistics team that never sleeps\nCustomer care in five languages"),
                       QStringLiteral("Show the team photo if there is time."), {}},
                      {QStringLiteral("Our values"),
                       QStringLiteral("Quality before volume\nFair prices for producers\nShort roads, fresh food"),
                       QStringLiteral("Ask the audience which value matters most to them."), {}},
                      {QStringLiteral("Customers"),
                       QStringLiteral("1,200 restaurants\n300 delicatessens\n45,000 online households"),
                       QStringLiteral("The restaurant numbers grew by a fifth this year."), {}},
                      {QStringLiteral("Contact"),
                       QStringLiteral("hello@northwind.example\n+44 117 000 0000"),
                       QStringLiteral("Hand out the business cards."), {}},
                  }});
    // The results deck is built step by step because five of its slides come from a loop over the
    // region tables.
    DeckSpec results{QStringLiteral("Quarterly Results.ppt"), QStringLiteral("Second quarter"),
                     QColor(0xFB, 0xF7, 0xF0), QColor(0xC0, 0x5A, 0x10), {}};
    results.slides.append({QStringLiteral("Quarterly Results"), {}, QStringLiteral("Thank the finance team."), {}});
    const char* regions[] = {"North", "South", "East", "West", "Online"};
    // Each row gives the four bar heights for the region at the same index in regions. Both arrays
    // must keep five entries to match the loop bound.
    const QList<int> heights[] = {{40, 55, 70, 65}, {30, 35, 45, 60}, {50, 48, 52, 58}, {20, 35, 30, 50}, {60, 75, 85, 95}};
    for (int r = 0; r < 5; ++r)
        results.slides.append({QStringLiteral("Revenue: %1").arg(QLatin1String(regions[r])),
                               QStringLiteral("Quarter on quarter\nBars: Q3, Q4, Q1, Q2"),
                               QStringLiteral("%1 region: comment on the trend.").arg(QLatin1String(regions[r])),
                               heights[r]});
    results.slides.append({QStringLiteral("Costs"), QStringLiteral("Transport up 4 %\nEnergy down 2 %\nStaff flat"),
                           QStringLiteral("Explain the transport contract."), {70, 66, 64, 63}});
    results.slides.append({QStringLiteral("Margins"), QStringLiteral("Gross margin 31 %\nNet margin 6 %"),
                           QStringLiteral("Compare with last year's 5 %."), {25, 28, 30, 31}});
    results.slides.append({QStringLiteral("Cash"), QStringLiteral("Cash at the end of the quarter\nNo new debt"),
                           QStringLiteral("Mention the warehouse payment in Q3."), {45, 50, 42, 55}});
    results.slides.append({QStringLiteral("Risks"), QStringLiteral("Harvest in southern Europe\nExchange rates\nFuel prices"),
                           QStringLiteral("Do not speculate about the harvest."), {}});
    results.slides.append({QStringLiteral("Outlook"), QStringLiteral("Growth of 8 to 10 %\nTwo new product lines\nA second warehouse?"),
                           QStringLiteral("The warehouse is not decided yet."), {}});
    results.slides.append({QStringLiteral("Questions"), QStringLiteral("Thank you"), QString(), {}});
    decks.append(results);
    decks.append({QStringLiteral("Product Tour.ppt"),
                  QStringLiteral("A tour of the autumn range"),
                  QColor(0xF2, 0xF8, 0xF2),
                  QColor(0x2E, 0x8B, 0x57),
                  {
                      {QStringLiteral("Product Tour"), {}, QStringLiteral("Pass the samples around now."), {}},
                      {QStringLiteral("Olive oils"), QStringLiteral("Three new estates\nEarly harvest from October"),
                       QStringLiteral("The Cretan oil sold out last year."), {}},
                      {QStringLiteral("Cheeses"), QStringLiteral("Aged Comté\nManchego\nA goat's cheese from the Loire"),
                       QStringLiteral("Storage advice is on the label."), {}},
                      {QStringLiteral("Preserves"), QStringLiteral("Fig jam\nLemon curd\nPickled walnuts"),
                       QStringLiteral("Walnuts only while stocks last."), {}},
                      {QStringLiteral("Prices"), QStringLiteral("Trade prices unchanged\nVolume discount from 20 cases"),
                       QStringLiteral("Discounts need the sales manager's approval."), {35, 50, 65, 80}},
                      {QStringLiteral("Ordering"), QStringLiteral("Online, by phone or through your buyer\nDelivery in 48 hours"),
                       QStringLiteral("End with the order form."), {}},
                  }});
    return decks;
}

// Writes one deck through the engine and saves it to path. Any failed engine call throws Failure
// and ends the deck there, so saveAs and close run only after every slide has succeeded.
void makeDeck(OfficeEngine& engine, const DeckSpec& spec, const QString& path) {
    const PresentationId p = valueOf(engine.add(), "new presentation");
    check(engine.setSlideSize(p, spec.page), "slide size");
    // The layout is drawn for the on-screen size and stretched to the page.
    const double sx = spec.page.width() / tv::office::kSlideSizeOnScreen.width();
    const double sy = spec.page.height() / tv::office::kSlideSizeOnScreen.height();
    // The coordinates below are in the on-screen layout's points and are scaled on each axis. With
    // the default page both factors are 1, so rectangles pass through unchanged.
    const auto at = [&](double x, double y, double width, double height) {
        return QRectF(x * sx, y * sy, width * sx, height * sy);
    };
    // Slides are numbered from 1, and slide i is added only after slides 1 to i-1 exist, so each
    // addSlide places the new slide at the deck's end.
    for (int i = 1; i <= spec.slides.size(); ++i) {
        const SlideSpec& s = spec.slides[i - 1];
        const bool titleSlide = i == 1;
        check(engine.addSlide(p, i, titleSlide ? SlideLayout::Title : SlideLayout::TitleAndText), "new slide");
        check(engine.setSlideBackground(p, i, spec.background), "background");
        // Shape 1 holds the title in both layouts. Shape 2 holds the subtitle on the title layout
        // and the body text on the other layout.
        check(engine.setShapeText(p, i, 1, s.title), "title");
        if (titleSlide) {
            check(engine.setShapeText(p, i, 2, spec.subtitle), "subtitle");
            // Title slides get 36-point bands at the top and bottom. Later slides get only a
            // 28-point band at the bottom.
            check(engine.addRectangle(p, i, at(0, 0, 720, 36), spec.accent), "band");
            check(engine.addRectangle(p, i, at(0, 540 - 36, 720, 36), spec.accent), "band");
        } else {
            // The body is narrowed from 460 to 330 when there is a chart, so its right edge at 366
            // stays left of the first bar at 400. Without a chart it ends at 496, left of the
            // squares at 530.
            check(engine.setShapeGeometry(p, i, 2, at(36, 130, s.bars.isEmpty() ? 460 : 330, 320)), "body place");
            check(engine.setShapeText(p, i, 2, s.body), "body");
            check(engine.addRectangle(p, i, at(0, 540 - 28, 720, 28), spec.accent), "band");
            if (s.bars.isEmpty()) {
                check(engine.addRectangle(p, i, at(530, 170, 150, 150), spec.accent.lighter(140)), "shape");
                check(engine.addRectangle(p, i, at(560, 200, 90, 90), spec.accent), "shape");
            } else {
                const double base = 540 - 70;
                for (int b = 0; b < s.bars.size(); ++b) {
                    const double height = 3.0 * s.bars[b];
                    // The last bar in the list is drawn in the full accent colour and the earlier
                    // ones lighter, so the final value stands out.
                    const QColor colour = b + 1 == s.bars.size() ? spec.accent : spec.accent.lighter(160);
                    check(engine.addRectangle(p, i, at(400 + b * 75, base - height, 55, height), colour), "bar");
                }
            }
        }
        // Slides with empty notes make no notes call at all.
        if (!s.notes.isEmpty()) check(engine.setNotesText(p, i, s.notes), "notes");
    }
    // The deck is saved and closed only once every slide has been built.
    check(engine.saveAs(p, path), "save");
    check(engine.close(p), "close");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int longSlides = 0;
    QSizeF page = tv::office::kSlideSizeOnScreen;
    // arguments() includes the program name, so a size of 2 means just the folder, 4 adds "--long
    // N" and 6 adds "--page WxH". The options are accepted only in that order.
    const bool longForm = (args.size() == 4 || args.size() == 6) && args[2] == QLatin1String("--long");
    // toInt gives 0 for text that is not a number, which the usage check below rejects as fewer
    // than one slide.
    if (longForm) longSlides = args[3].toInt();
    bool pageGood = true;
    if (longForm && args.size() == 6) {
        // Centimetres to points.
        const QStringList sides = args[5].split(QLatin1Char('x'));
        const double cm = 72.0 / 2.54;
        bool wOk = false, hOk = false;
        // Example: "28x21" gives about 793.7 by 595.3 points. A string without exactly one 'x'
        // leaves both flags false, so the page counts as invalid.
        if (sides.size() == 2) page = QSizeF(sides[0].toDouble(&wOk) * cm, sides[1].toDouble(&hOk) * cm);
        // "--page" is checked here because the form check above looked only at "--long". A side
        // below one point, including zero or a negative value, is refused.
        pageGood = args[4] == QLatin1String("--page") && wOk && hOk && page.width() >= 1 && page.height() >= 1;
    }
    // Short-circuiting keeps args[1] from being read when no arguments were given. A folder
    // starting with '-' is refused so that a misplaced option is not taken for a folder.
    if ((args.size() != 2 && !longForm) || args[1].startsWith('-') || (longForm && longSlides < 1) || !pageGood) {
        std::fprintf(stderr, "usage: makedecks <folder> [--long N [--page WxH]]\n");
        return 2;
    }
    // A relative folder is resolved against the working directory, so the printed paths are
    // absolute.
    const QString folder = QFileInfo(args[1]).absoluteFilePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "makedecks: cannot make the folder %s\n", qPrintable(folder));
        return 1;
    }
    QList<DeckSpec> decks = exampleDecks();
    if (longSlides > 0) {
        DeckSpec longDeck{QStringLiteral("Long Deck.ppt"), QStringLiteral("%1 numbered slides").arg(longSlides),
                          QColor(0xF6, 0xF6, 0xF6), QColor(0x55, 0x3C, 0x9A), {}};
        // Example: slide 2 gets a bar of 10 + 14 % 90 = 24 percent, and slide 13 gets 10 + 91 % 90
        // = 11. Bars therefore range from 10 to 99 percent. Slide 1 is the title slide and has no
        // bar.
        for (int i = 1; i <= longSlides; ++i) {
            // The number large and a bar whose height follows it, so that every page looks different.
            longDeck.slides.append({QStringLiteral("Slide %1").arg(i), QStringLiteral("Number %1 of %2").arg(i).arg(longSlides),
                                    QString(), i == 1 ? QList<int>{} : QList<int>{10 + (i * 7) % 90}});
        }
        // Only the long deck takes the --page size; the example decks stay at the on-screen size.
        longDeck.page = page;
        decks.append(longDeck);
    }
    // Decks whose file already exists are dropped here, so an existing file is never overwritten.
    // When every deck exists, the engine is never started.
    QList<DeckSpec> missing;
    for (const DeckSpec& d : decks)
        if (!QFileInfo::exists(QDir(folder).filePath(d.fileName))) missing.append(d);
    if (missing.isEmpty()) return 0;

    // The engine's profile and scratch files live in a folder of their own for this run.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "makedecks: no temporary folder\n");
        return 1;
    }
    auto engine = tv::office::createLibreOfficeEngine(scratch.path());
    try {
        // The engine must start before any deck is made; a failure here also goes through the
        // catch below.
        check(engine->start(), "start the office engine");
        // Decks are made in order, and each path is printed once its deck is saved. The first
        // failure stops the run, and decks made before it stay in place.
        for (const DeckSpec& d : missing) {
            const QString path = QDir(folder).filePath(d.fileName);
            makeDeck(*engine, d, path);
            std::printf("%s\n", qPrintable(path));
        }
    } catch (const Failure& f) {
        std::fprintf(stderr, "makedecks: %s\n", qPrintable(f.what()));
        (void)engine->quit();
        return 1;
    }
    (void)engine->quit();
    return 0;
}
