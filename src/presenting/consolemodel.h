#pragma once
// The presenter console's logic, apart from its window: what the counter says, which picture each
// button shows and whether it acts, the layout, the link kind of the current slide, the key map
// and what a redraw fetches. The console window draws this state; the tests drive it directly.
//
// Show terms: the console counts the played copy's slides in the order they are played: the show
// runs from slide S (the black lead-in slide) to slide E (the last of the user's slides, the
// copy's slide count minus 1). The show position p counts within that range (1 = slide S), so the
// current slide is S + p - 1 and the next one S + p. (The copy keeps the lead-in elsewhere; the
// show the console reads finds each slide where it is, see playedshow.h.)
#include <QString>

#include <array>
#include <optional>

namespace tv::presenting {

enum ConsoleButton { kPrevious = 0, kNext = 1, kExit = 2, kLink = 3, kNotesLarge = 4, kNotesSmall = 5, kButtonCount = 6 };

// Indices of the console's picture store (the files are named in consoleart.h).
namespace pic {
// Buttons 0..2: 4 * button + state.
constexpr int kDisabled = 0, kDown = 1, kUp = 2, kOver = 3;
constexpr int of(int button, int state) { return 4 * button + state; }
constexpr int kLinkDisabled = 12;
constexpr int kWordUp = 13, kWordOver = 14, kWordDown = 15, kWordOpen = 16;
constexpr int kWebUp = 17, kWebOver = 18, kWebDown = 19, kWebOpen = 20;
constexpr int kExcelUp = 21, kExcelOver = 22, kExcelDown = 23, kExcelOpen = 24;
constexpr int kLargeDown = 25, kLargeOver = 26, kLargeUp = 27;
constexpr int kSmallDown = 28, kSmallOver = 29, kSmallUp = 30;
constexpr int kCount = 31;
}  // namespace pic

enum class LinkType { None, Doc, Xls, Htm };

// "doc", "xls" or "htm" from the address of the hyperlink of shape 2 of a slide of exactly two
// shapes: its last three characters in lower case, "htm" for any ending but "doc" and "xls"; no
// link for an address shorter than three characters or a slide of another shape count.
LinkType linkTypeOf(int shapeCount, const QString& address);

// The counter: "<S + p - 2> of <E - 1>" while the current slide is at most E; nothing past it.
std::optional<QString> counterText(int S, int E, int p);

// The key map: the button a key acts as (Qt key codes; modifiers are not looked at).
std::optional<ConsoleButton> buttonForKey(int qtKey);

inline const QString kNoNotesLine = QStringLiteral("No notes available for this slide.");

// The layouts: notes-large hides the current slide's picture and gives the notes the height.
struct LayoutGeometry {
    bool currentSlideShown;
    int notesTop;
    int notesHeight;
};
LayoutGeometry layoutGeometry(bool notesLarge);

// The window's fixed geometry (pixels).
struct ConsoleGeometry {
    static constexpr int kWidth = 686, kHeight = 512;
    static constexpr int kCurrentX = 12, kCurrentY = 30, kCurrentW = 322, kCurrentH = 247;
    static constexpr int kNextX = 353, kNextY = 39, kNextW = 308, kNextH = 230;
    static constexpr int kNotesX = 15, kNotesW = 317;
    static constexpr int kCounterX = 530, kCounterY = 401, kCounterW = 112, kCounterH = 18;
    static constexpr int kButtonW = 81, kButtonH = 65;
    static constexpr int kButtonX[kButtonCount] = {472, 581, 106, 355, 359, 421};
    static constexpr int kButtonY[kButtonCount] = {288, 288, 449, 286, 390, 390};
};

// The show position of E, the last of the user's slides, in a copy of `slideCount` slides played
// from S: the show is past the user's slides beyond it.
constexpr int lastUserPosition(int S, int slideCount) { return slideCount - S; }

// What a redraw learned about the show.
struct ShowFacts {
    bool positionRead = false;  // false: the show has ended (or cannot be asked)
    int position = 0;
    int slideCount = 0;  // of the played copy
    int S = 1;
};

// The console's state. Pictures are indices into the picture store.
class ConsoleModel {
public:
    ConsoleModel();

    // ---- what the window shows -------------------------------------------------------------
    std::array<int, kButtonCount> picture{};
    std::array<bool, kButtonCount> enabled{};
    bool notesLarge = true;
    QString notes;
    QString counter;
    bool nextIsEnd = false;  // the next picture is the end picture
    LinkType linkType = LinkType::None;
    // The window flags, set by the run loop every cycle.
    bool docWindowOpen = false, htmWindowOpen = false, xlsWindowOpen = false;
    // The run loop's stop flag.
    bool stopLoop = false;
    bool forceRedraw = true;
    int lastDrawn = 0;
    int showPosition = 0;
    // The position of E, the last of the user's slides: the loop ends once the show is past it.
    int lastShowPosition = 0;

    // ---- the redraw ------------------------------------------------------------------------
    // Step one of a redraw: from the show's position. Returns true when the slide pictures,
    // notes and link must be fetched and drawn (the position changed, or a forced redraw). Past
    // the last of the user's slides there is nothing to draw.
    bool beginRedraw(const ShowFacts& facts);
    // The show is past the last of the user's slides, and did not step there from it: it jumped
    // from an earlier slide. (The player has black closing slides played after the user's, and
    // the show's own way to its last slide, its End key or a slide's "last slide" action, lands
    // on them.)
    bool jumpedPastEnd() const { return showPosition > lastShowPosition && seenBefore_ < lastShowPosition; }
    int S = 1, E = 0;
    int currentSlide() const { return S + showPosition - 1; }
    // Whether a next slide picture is exported (else the end picture is shown).
    bool hasNextSlide() const { return currentSlide() < E; }
    // Step two: the slide's notes (switches to notes-small when there are none), counter and
    // buttons for the position, and the link kind of the current slide.
    void finishRedraw(const QString& notesText, int shapeCount, const QString& linkAddress);

    // ---- layout and link button ------------------------------------------------------------
    void showNotesLarge();
    void showNotesSmall();
    // The link button's resting picture for its kind and window flag.
    void normalOpen();
    bool linkWindowOpen() const;

    // ---- pointer pictures ------------------------------------------------------------------
    void pressed(int button);
    void movedOver(int button);
    void movedOverBackground();

private:
    void give(int button, int pictureIndex);
    int seenBefore_ = 0;  // the position the redraw before the last one read
};

}  // namespace tv::presenting
