/*
 * Builds flat OpenDocument presentation XML from strings, turns it into a ".ppt" with a headless
 * office started just for the conversion, and measures builds in pictures of the resulting deck's
 * slides. makeBuildsDeck assembles per-slide styles and pages, wraps them with flatPresentation
 * and hands them to convertFlatDeck, which writes the .fodp into scratch, converts it into
 * scratch/converted and moves the result onto `ppt`. buildsDeckSlideOn and buildsShown reuse the
 * page and band constants the deck is written with, so the picture checks look exactly where the
 * boxes and paragraphs were placed.
 */
#include "support/flat_deck.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace tvtest {

namespace {

// The page the office gives a presentation of its own (16:9), in cm: it takes no page layout from a
// flat file.
constexpr double kPageW = 28.0, kPageH = 15.75;
// The builds' bands on the page, in cm from the top: a box or a paragraph each.
constexpr double kBuildTop = 3.0, kBuildStep = 4.0, kBuildH = 3.0;
// Build b (0-based) occupies the band from kBuildTop + b * kBuildStep, kBuildH high: 3–6, 7–10 and
// 11–14 cm for three builds.
constexpr double kBuildLeft = 3.0, kBuildW = 19.0;

// Indexed by slide number minus one in makeBuildsDeck, so it needs at least kBuildsDeckSlides
// entries; none of these colours passes the white test in buildsShown, so backgrounds never count
// as builds.
const char* const kBuildsColours[] = {"#8c1e1e", "#1e6e28", "#283c8c", "#6e1e78", "#14645a", "#505050"};

// One click group of the main sequence: the shape or paragraph `target` appears.
QString appearOnClick(const QString& target) {
    // The outer par begins on the next click; the innermost sets visibility to visible for a
    // moment and holds it, so the target stays shown after that click.
    return QString("<anim:par smil:begin=\"next\"><anim:par smil:begin=\"0s\"><anim:par smil:begin=\"0s\" "
                   "smil:fill=\"hold\" presentation:node-type=\"on-click\" presentation:preset-class=\"entrance\" "
                   "presentation:preset-id=\"ooo-entrance-appear\"><anim:set smil:begin=\"0s\" smil:dur=\"0.001s\" "
                   "smil:fill=\"hold\" smil:targetElement=\"%1\" smil:attributeName=\"visibility\" "
                   "smil:to=\"visible\"/></anim:par></anim:par></anim:par>")
        .arg(target);
}

// Each group passed in becomes one click of the slide's main sequence, in the order given.
QString mainSequence(const QString& groups) {
    return "<anim:par presentation:node-type=\"timing-root\"><anim:seq presentation:node-type=\"main-sequence\">" +
           groups + "</anim:seq></anim:par>";
}

}  // namespace

// %1 receives the automatic styles and %2 the pages; the pages refer to the single master page
// "Default" by name.
QString flatPresentation(const QString& styles, const QString& pages) {
    return QString(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
               "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
               "xmlns:anim=\"urn:oasis:names:tc:opendocument:xmlns:animation:1.0\" "
               "xmlns:smil=\"urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0\" "
               "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
               "<office:automatic-styles>%1</office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Default\"/></office:master-styles>"
               "<office:body><office:presentation>%2</office:presentation></office:body></office:document>")
        .arg(styles, pages);
}

::testing::AssertionResult convertFlatDeck(const QString& xml, const QString& ppt, const QString& scratch) {
    if (!QDir().mkpath(scratch)) return ::testing::AssertionFailure() << "no scratch folder " << scratch.toStdString();
    const QString base = QFileInfo(ppt).completeBaseName();
    // The flat file takes the base name of `ppt` because the office names its output after its
    // input: "/x/deck.ppt" becomes scratch/deck.fodp and then converted/deck.ppt, the name checked
    // below.
    const QString flat = scratch + "/" + base + ".fodp";
    QFile f(flat);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml.toUtf8()) < 0 || !f.flush())
        return ::testing::AssertionFailure() << "could not write " << flat.toStdString();
    const QString out = scratch + "/converted";
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    office.setProcessEnvironment(env);
    // A profile under scratch keeps this office's user installation apart from that of any other
    // office instance on the machine.
    office.start("/usr/lib/libreoffice/program/soffice",
                 {"-env:UserInstallation=file://" + scratch + "/convert-profile", "--headless", "--norestore",
                  "--convert-to", "ppt", "--outdir", out, flat});
    // Minutes: only a conversion that hangs fails here, however busy the machine.
    if (!office.waitForFinished(600000)) return ::testing::AssertionFailure() << "the office did not convert the deck";
    const QString made = out + "/" + base + ".ppt";
    if (!QFileInfo::exists(made))
        return ::testing::AssertionFailure() << "the office made no .ppt: " << office.readAll().toStdString();
    // QFile::rename refuses to overwrite an existing file, so any earlier deck at `ppt` is removed
    // first.
    QFile::remove(ppt);
    if (!QFile::rename(made, ppt)) return ::testing::AssertionFailure() << "could not place " << ppt.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult makeBuildsDeck(const QString& ppt, const QString& scratch) {
    QString styles, pages;
    // The paragraph line height equals kBuildStep, so each bullet line takes a 4 cm band just as
    // each box does, and buildsShown measures both the same way.
    styles += "<style:style style:name=\"box\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" "
              "draw:fill=\"solid\" draw:fill-color=\"#ffffff\"/></style:style>"
              "<style:style style:name=\"frame\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" "
              "draw:fill=\"none\" fo:padding=\"0cm\"/></style:style>"
              "<style:style style:name=\"bullet\" style:family=\"paragraph\"><style:paragraph-properties "
              "fo:margin-top=\"0cm\" fo:margin-bottom=\"0cm\" fo:line-height=\"" +
              QString::number(kBuildStep) +
              "cm\"/><style:text-properties fo:font-size=\"80pt\" fo:color=\"#ffffff\" "
              "fo:font-family=\"Liberation Sans\" fo:font-weight=\"bold\"/></style:style>";
    for (int i = 1; i <= kBuildsDeckSlides; ++i) {
        styles += QString("<style:style style:name=\"dp%1\" style:family=\"drawing-page\"><style:drawing-page-properties "
                          "draw:fill=\"solid\" draw:fill-color=\"%2\"/></style:style>")
                      .arg(i)
                      .arg(kBuildsColours[i - 1]);
        QString shapes, groups;
        // Slide 2 gets three boxes at y = 3, 7 and 11 cm, each revealed by its own click through
        // its id.
        if (i == 2) {
            for (int b = 0; b < kBuildsPerSlide; ++b) {
                const QString id = QString("box%1").arg(b + 1);
                shapes += QString("<draw:rect draw:style-name=\"box\" xml:id=\"%1\" draw:id=\"%1\" svg:x=\"%2cm\" "
                                  "svg:y=\"%3cm\" svg:width=\"%4cm\" svg:height=\"%5cm\"/>")
                              .arg(id)
                              .arg(kBuildLeft)
                              .arg(kBuildTop + b * kBuildStep)
                              .arg(kBuildW)
                              .arg(kBuildH);
                groups += appearOnClick(id);
            }
        } else if (i == 5) {
            // Slide 5 gets one frame holding all three paragraphs; each paragraph has its own
            // xml:id, so each click reveals one line.
            QString paragraphs;
            for (int b = 0; b < kBuildsPerSlide; ++b) {
                const QString id = QString("point%1").arg(b + 1);
                paragraphs += QString("<text:p text:style-name=\"bullet\" xml:id=\"%1\">Point %2</text:p>")
                                  .arg(id)
                                  .arg(b + 1);
                groups += appearOnClick(id);
            }
            // The frame is kBuildsPerSlide * kBuildStep = 12 cm high from 3 cm, ending at 15 cm,
            // inside the 15.75 cm page.
            shapes += QString("<draw:frame draw:style-name=\"frame\" svg:x=\"%1cm\" svg:y=\"%2cm\" svg:width=\"%3cm\" "
                              "svg:height=\"%4cm\"><draw:text-box>%5</draw:text-box></draw:frame>")
                          .arg(kBuildLeft)
                          .arg(kBuildTop)
                          .arg(kBuildW)
                          .arg(kBuildsPerSlide * kBuildStep)
                          .arg(paragraphs);
        }
        // Slides without builds get no timing element at all.
        pages += QString("<draw:page draw:name=\"page%1\" draw:style-name=\"dp%1\" draw:master-page-name=\"Default\">%2%3"
                         "</draw:page>")
                     .arg(i)
                     .arg(shapes, groups.isEmpty() ? QString() : mainSequence(groups));
    }
    return convertFlatDeck(flatPresentation(styles, pages), ppt, scratch);
}

QRect buildsDeckSlideOn(const QRect& monitor) {
    // The 16:9 page is fitted into the monitor and centred: on 1920x1200 it becomes 1920x1080 with
    // a 60 px margin above and below.
    const QSize page = QSizeF(kPageW, kPageH).scaled(QSizeF(monitor.size()), Qt::KeepAspectRatio).toSize();
    return QRect(monitor.x() + (monitor.width() - page.width()) / 2, monitor.y() + (monitor.height() - page.height()) / 2,
                 page.width(), page.height());
}

int buildsShown(const QImage& picture, const QRect& slide) {
    // The builds are the runs of rows of the slide's builds area that hold white: a box is all
    // white, a line of large bold letters has white in every row of its letters, and the page
    // between them has none. Each is more than 1.5 cm high and apart from the next by 0.5 cm
    // or more.
    const double cm = slide.height() / kPageH;
    const int x0 = std::max(0, slide.x() + int(kBuildLeft * cm));
    const int x1 = std::min(picture.width(), slide.x() + int((kBuildLeft + kBuildW) * cm));
    // Starting half a centimetre above the first band makes sure a run beginning at the band's top
    // edge is measured whole.
    const int y0 = std::max(0, slide.y() + int((kBuildTop - 0.5) * cm));
    const int y1 = std::min(picture.height(), slide.y() + slide.height());
    int runs = 0, firstTop = -1, height = 0;
    const auto endRun = [&](int y) {
        // Runs shorter than 1.5 cm are dropped without being counted; firstTop keeps the top row
        // of the first run that counts.
        if (height >= int(1.5 * cm)) {
            if (runs++ == 0) firstTop = y - height;
        }
        height = 0;
    };
    for (int y = y0; y < y1; ++y) {
        int white = 0;
        for (int x = x0; x < x1; ++x) {
            const QColor c = picture.pixelColor(x, y);
            white += c.red() > 200 && c.green() > 200 && c.blue() > 200;
        }
        // A row belongs to a run when at least three of its pixels have red, green and blue all
        // above 200.
        if (white >= 3) ++height;
        else endRun(y);
    }
    // Closes a run that reaches the bottom of the slide.
    endRun(y1);
    // The first build in lies in the first band: a later one alone is out of order.
    if (runs > 0 && firstTop > slide.y() + int((kBuildTop + kBuildStep) * cm)) return -1;
    return runs;
}

}  // namespace tvtest
