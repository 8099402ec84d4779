#include "document/commands.h"

#include "platform/messagebox.h"

#include <algorithm>

namespace tv {
namespace {

const QString kAlreadyGroupedTitle = QStringLiteral("SLIDES ALREADY GROUPED WITHIN SELECTION");

int liveCount(const PaneModel& p) {
    return std::clamp<int>(p.pane.count, 0, static_cast<int>(p.selected.size()) - 1);
}

bool isSelected(const PaneModel& p, int i) {
    return i >= 1 && static_cast<std::size_t>(i) < p.selected.size() && p.selected[static_cast<std::size_t>(i)];
}

void setAllFlags(PaneModel& p, bool value) {
    const int n = liveCount(p);
    for (int i = 1; i <= n; ++i) p.selected[static_cast<std::size_t>(i)] = value;
}

// The group of the pressed slide in the pane it was pressed in; nothing when the press was
// not on a slide of either pane.
std::optional<int> pressedGroup(const DocumentState& state, const PressedSlide& pressed) {
    const auto pane = paneFromWord(pressed.dragSource);
    if (!pane) return std::nullopt;
    return getGroup(state.pane(*pane), state.pane(*pane).pane.offset + pressed.dragSlot);
}

}  // namespace

void selectAllBank(DocumentState& state, DocumentUi& ui) {
    setAllFlags(state.bank, true);
    setAllFlags(state.show, false);
    state.activeWindow = QStringLiteral("bank");
    ui.drawPane(Pane::Show);
    ui.drawPane(Pane::Bank);
}

void selectAllShow(DocumentState& state, DocumentUi& ui) {
    setAllFlags(state.show, true);
    setAllFlags(state.bank, false);
    state.activeWindow = QStringLiteral("show");
    ui.drawPane(Pane::Show);
    ui.drawPane(Pane::Bank);
}

void selectNone(DocumentState& state, DocumentUi& ui) {
    setAllFlags(state.bank, false);
    setAllFlags(state.show, false);
    ui.drawPane(Pane::Bank);
    ui.drawPane(Pane::Show);
}

bool undoLastChange(DocumentState&) { return false; }

ShowGroupMarks showGroupMarks(const DocumentState& state) {
    const PaneModel& show = state.show;
    ShowGroupMarks marks;
    const int count = std::min<int>(show.groupCount, static_cast<int>(show.groups.size()) - 1);
    for (int j = 1; j <= count; ++j) marks.groups.push_back(show.groups[static_cast<std::size_t>(j)]);
    marks.introCount = show.introCount;
    marks.endingCount = show.endingCount;
    return marks;
}

bool makeGroup(DocumentState& state, DocumentUi& ui, const PressedSlide& pressed) {
    // A press on a slide that is already grouped gates the command off without a word.
    if (const auto g = pressedGroup(state, pressed); g && *g > 0) return false;

    PaneModel& show = state.show;
    const int n = liveCount(show);
    int first = 0, last = 0;
    bool gapSeen = false, gapInSelection = false;
    for (int i = 1; i <= n; ++i) {
        if (isSelected(show, i)) {
            if (getGroup(show, i) > 0) {
                showMessage(QStringLiteral("You can only make a group of 'un-grouped' slides. "
                                           "Please make another selection."),
                            kAlreadyGroupedTitle, MsgIcon::Information);
                return false;
            }
            // The intro and ending slides open and close the presentation: a group holding one
            // could carry it, or let other slides in, past its place.
            if (i <= show.introCount || (show.endingCount > 0 && i >= show.endingCount)) {
                showMessage(QStringLiteral("Intro and ending slides cannot be grouped. Please make a selection "
                                           "of other slides."),
                            QStringLiteral("INTRO OR ENDING SLIDES WITHIN SELECTION"), MsgIcon::Information);
                return false;
            }
            if (gapSeen) {
                gapInSelection = true;
                break;
            }
            if (first == 0) first = i;
            last = i;
        } else if (first > 0) {
            gapSeen = true;
        }
    }
    if (gapInSelection) {
        const MsgAnswer answer = showMessage(
            QStringLiteral("You can only group slides that are in an uninterrupted sequence in the "
                           "presentation.\r\rWould you like to group the first set of slides found in "
                           "your selection?"),
            QStringLiteral("GAP WITHIN SELECTION"), MsgIcon::None, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) return false;
    }
    if (first == 0) return false;
    appendGroup(show, first, last);
    ui.redrawScreen();
    return true;
}

bool ungroup(DocumentState& state, DocumentUi& ui, const PressedSlide& pressed) {
    // A press on an ungrouped slide gates the command off; the group removed is found from
    // the show's selection, not from the press.
    if (const auto g = pressedGroup(state, pressed); g && *g == 0) return false;

    PaneModel& show = state.show;
    const int f = getFirstSelection(state, show.pane.count, Pane::Show);
    const int g = getGroup(show, f);
    if (g > 0) {
        GroupRecord& group = show.groups[static_cast<std::size_t>(g)];
        const int from = std::max(group.firstSlide, 1);
        const int to = std::min<int>(group.lastSlide, static_cast<int>(show.selected.size()) - 1);
        for (int i = from; i <= to; ++i) show.selected[static_cast<std::size_t>(i)] = false;
        group.firstSlide = 0;
        group.lastSlide = 0;
    }
    // Drop every emptied entry and keep every live group, in order. (Shifting the array down
    // one entry at a time while scanning forward would skip an entry after each removal and
    // could lose live groups when empty entries stand next to each other.)
    const int count = std::min<int>(show.groupCount, static_cast<int>(show.groups.size()) - 1);
    int kept = 0;
    for (int j = 1; j <= count; ++j) {
        const GroupRecord entry = show.groups[static_cast<std::size_t>(j)];
        if (!entry.isEmpty()) show.groups[static_cast<std::size_t>(++kept)] = entry;
    }
    show.groupCount = kept;
    ui.redrawScreen();
    return true;
}

namespace {

// What marking a run of the show's selection says: the intro run starts at the first slide, the
// ending run ends at the last.
struct MarkerTexts {
    QString notAtEnd, notAtEndTitle, grouped, gap, gapTitle;
};

// The selected run that starts at the show's first slide (fromEnd false) or ends at its last
// (true): its far end, the first part only when the selection has gaps. Nothing (after its
// message) when the selection does not reach that end or holds a grouped slide.
std::optional<int> markedRun(const PaneModel& show, bool fromEnd, const MarkerTexts& t) {
    const int n = liveCount(show);
    if (n < 1) return std::nullopt;
    const int start = fromEnd ? n : 1, step = fromEnd ? -1 : 1;
    if (!isSelected(show, start)) {
        showMessage(t.notAtEnd, t.notAtEndTitle, MsgIcon::Critical);
        return std::nullopt;
    }
    int reach = 0;
    bool gapSeen = false;
    for (int i = start; i >= 1 && i <= n; i += step) {
        const bool selected = isSelected(show, i);
        if (selected && getGroup(show, i) > 0) {
            showMessage(t.grouped, kAlreadyGroupedTitle, MsgIcon::Information);
            return std::nullopt;
        }
        if (!selected) {
            gapSeen = true;
        } else if (!gapSeen) {
            reach = i;
        } else {
            showMessage(t.gap, t.gapTitle, MsgIcon::Information);
            break;
        }
    }
    return reach;
}

}  // namespace

bool groupIntroSlides(DocumentState& state) {
    static const MarkerTexts texts{
        QStringLiteral("You must make a continuous selection from the first slide to mark off the intro slides.\r\r"
                       "Please try again."),
        QStringLiteral("GROUP INTRO SLIDES"),
        QStringLiteral("You can only make an intro group of 'un-grouped' slides. Please ungroup the slides to be "
                       "used as 'intro slides' first."),
        QStringLiteral("There are gaps in your selection.  Grouping the first part of your selection only."),
        QStringLiteral("GAP BETWEEN INTRO SLIDES")};
    const std::optional<int> last = markedRun(state.show, false, texts);
    if (!last) return false;
    state.show.introCount = *last;
    state.presentationHeader.introCount = *last;
    return true;
}

bool groupEndingSlides(DocumentState& state) {
    static const MarkerTexts texts{
        QStringLiteral("You must make a continuous selection to the last slide to mark off the ending slides.\r\r"
                       "Please try again."),
        QStringLiteral("GROUP ENDING SLIDES"),
        QStringLiteral("You can only make an end group of 'un-grouped' slides. Please ungroup the slides to be used "
                       "as 'ending slides' first."),
        QStringLiteral("There are gaps in your selection.  Grouping the last part of your selection only."),
        QStringLiteral("GAP BETWEEN ENDING SLIDES")};
    const std::optional<int> first = markedRun(state.show, true, texts);
    if (!first) return false;
    state.show.endingCount = *first;
    state.presentationHeader.endingCount = *first;
    return true;
}

}  // namespace tv
