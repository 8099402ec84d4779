#pragma once
// Decks written as flat OpenDocument files and made into ".ppt" by the office itself, for what
// the engine has no call to put on a slide: slide-number fields, builds (effects on click).
#include <QImage>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>

namespace tvtest {

// A flat OpenDocument presentation around `pages` (draw:page elements) and the automatic styles
// `styles`. Its pages are of the size the office gives a new presentation: 28 x 15.75 cm (16:9).
QString flatPresentation(const QString& styles, const QString& pages);

// Writes `xml` beside `scratch` and has a headless office of its own (profile in `scratch`) write
// it as the ".ppt" `ppt`.
::testing::AssertionResult convertFlatDeck(const QString& xml, const QString& ppt, const QString& scratch);

// A deck of six plainly coloured slides whose slides 2 and 5 bring in three builds, one per
// click: on slide 2 three white boxes, on slide 5 the three white paragraphs of one text box (as
// bullets come). Made as an OpenDocument file with on-click entrance effects and saved as ".ppt".
::testing::AssertionResult makeBuildsDeck(const QString& ppt, const QString& scratch);
constexpr int kBuildsDeckSlides = 6;
constexpr int kBuildsPerSlide = 3;
inline bool buildsDeckSlideHasBuilds(int slide) { return slide == 2 || slide == 5; }

// Where a show draws a builds-deck slide on `monitor`: its page fitted in the middle.
QRect buildsDeckSlideOn(const QRect& monitor);

// How many of the three builds a picture of a builds-deck slide shows, in order (0 to 3; -1 when
// the picture shows them out of order, a later one without an earlier). `slide` is where the
// slide lies in `picture`.
int buildsShown(const QImage& picture, const QRect& slide);

}  // namespace tvtest
