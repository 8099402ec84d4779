/*
 * Sizes and queries the slide, selection-flag and group arrays of the two panes. All allocation
 * and growth go through resizeSlides and resizeGroups. These set the capacity field and resize the
 * vectors to capacity + 1 together, so slot 0 stays unused and index capacity is valid. Groups are
 * appended with a colour taken from their number and found by a full scan. The selection queries
 * walk the flags from 1 and bound any count the caller gives by the flag array; the word overloads
 * first map "bank" or "show" to a pane.
 */
#include "document/model.h"

#include "core/fileutil.h"
#include "document/text_encoding.h"

#include <algorithm>

namespace tv {

std::optional<Pane> paneFromWord(const QString& word) {
    if (word == QLatin1String("bank")) return Pane::Bank;
    if (word == QLatin1String("show")) return Pane::Show;
    return std::nullopt;
}

QString paneWord(Pane pane) {
    // Any value other than Bank gives "show"; with the two enumerators, paneFromWord(paneWord(p))
    // returns p.
    return pane == Pane::Bank ? QStringLiteral("bank") : QStringLiteral("show");
}

namespace {

void resizeSlides(PaneModel& p, int capacity) {
    p.pane.capacity = capacity;
    // resize keeps the elements below the new size and default-constructs any new ones; shrinking
    // drops the slides past the capacity.
    p.slides.resize(static_cast<std::size_t>(capacity) + 1);
    // New flags start false; existing flags keep their values.
    p.selected.resize(static_cast<std::size_t>(capacity) + 1, false);
}

void resizeGroups(PaneModel& p, int capacity) {
    p.groupCapacity = capacity;
    p.groups.resize(static_cast<std::size_t>(capacity) + 1);
}

void allocatePane(PaneModel& p) {
    resizeSlides(p, kInitialCapacity);
    resizeGroups(p, kInitialCapacity);
    p.pane.offset = p.pane.count = p.pane.spare1 = p.pane.spare2 = 0;
    p.groupCount = 0;
    p.introCount = 0;
    p.endingCount = 0;
}

bool flagAt(const PaneModel& p, int i) {
    // A negative index or one beyond the vector reads as unselected instead of reaching outside
    // the array.
    return i >= 0 && static_cast<std::size_t>(i) < p.selected.size() && p.selected[static_cast<std::size_t>(i)];
}

// The callers pass the pane's count; never read past what the arrays hold.
int boundedCount(const PaneModel& p, int count) {
    // size() - 1 is the highest valid index. With capacity 50 the flag vector holds 51, so a count
    // of 80 is cut to 50. A count below 1 passes through and the callers' loops simply do not run.
    return std::min<int>(count, static_cast<int>(p.selected.size()) - 1);
}

}  // namespace

void allocateModel(DocumentState& state) {
    allocatePane(state.bank);
    allocatePane(state.show);
    state.activeWindow.clear();
}

void ensureSlideCapacity(PaneModel& pane, int needed) {
    // The second test catches vectors smaller than the capacity field claims. The new capacity is
    // never below the current one: capacity 50 with needed 51 gives 101 and vectors of 102.
    if (needed > pane.pane.capacity || static_cast<int>(pane.slides.size()) <= needed)
        resizeSlides(pane, std::max(needed + kGrowthMargin, pane.pane.capacity));
}

void setSlideCapacity(PaneModel& pane, int capacity) {
    // A negative capacity becomes 0, leaving only the unused slot 0.
    resizeSlides(pane, std::max(capacity, 0));
    // The count is clipped to the new capacity: a count of 80 with capacity set to 60 becomes 60.
    pane.pane.count = std::min(pane.pane.count, pane.pane.capacity);
}

void ensureGroupCapacity(PaneModel& pane, int needed) {
    if (needed > pane.groupCapacity || static_cast<int>(pane.groups.size()) <= needed)
        resizeGroups(pane, std::max(needed + kGrowthMargin, pane.groupCapacity));
}

std::uint32_t groupColour(int n) {
    static constexpr std::uint32_t kColours[10] = {0x0000AA, 0xAAAA00, 0xAA00AA, 0xDD8888, 0x0000AA,
                                                   0xAAAA88, 0xAA88AA, 0xFF8888, 0xAA8888, 0xDDDD88};
    // The double modulo keeps the index in 0..9 even for negative n: n = -3 gives -3 % 10 = -3,
    // then 7. n = 23 gives 3.
    const int digit = ((n % 10) + 10) % 10;
    return kColours[digit];
}

int appendGroup(PaneModel& pane, int firstSlide, int lastSlide) {
    // The new group's number is reserved before the count changes, so the index is valid when
    // written: count 50 at capacity 50 gives n = 51 and capacity 101.
    const int n = pane.groupCount + 1;
    ensureGroupCapacity(pane, n);
    pane.groupCount = n;
    pane.groups[static_cast<std::size_t>(n)] = GroupRecord{firstSlide, lastSlide, groupColour(n)};
    return n;
}

int getGroup(const PaneModel& pane, int slide) {
    int found = 0;
    // groupCount is bounded by the vector, so a count larger than the array never indexes past it.
    const int count = std::min<int>(pane.groupCount, static_cast<int>(pane.groups.size()) - 1);
    // All groups are scanned: where groups overlap, the highest-numbered one wins.
    for (int j = 1; j <= count; ++j) {
        const GroupRecord& g = pane.groups[static_cast<std::size_t>(j)];
        // An emptied entry (a 0 in either field) matches no slide, not even slide 0.
        if (!g.isEmpty() && g.firstSlide <= slide && slide <= g.lastSlide) found = j;
    }
    return found;
}

int getShowGroup(const DocumentState& state, int slide) { return getGroup(state.show, slide); }
int getBankGroup(const DocumentState& state, int slide) { return getGroup(state.bank, slide); }

int getFirstSelection(const DocumentState& state, int count, Pane pane) {
    const PaneModel& p = state.pane(pane);
    const int n = boundedCount(p, count);
    for (int i = 1; i <= n; ++i)
        if (flagAt(p, i)) return i;
    return 0;
}

int getLastSelection(const DocumentState& state, int count, Pane pane) {
    const PaneModel& p = state.pane(pane);
    // The scan starts at the same bounded count as getFirstSelection and walks down, so the first
    // set flag found is the highest one.
    for (int i = boundedCount(p, count); i >= 1; --i)
        if (flagAt(p, i)) return i;
    return 0;
}

int getSelections(const DocumentState& state, Pane pane) {
    const PaneModel& p = state.pane(pane);
    // The pane's own count is used here, not one given by the caller.
    const int n = boundedCount(p, p.pane.count);
    int selected = 0;
    for (int i = 1; i <= n; ++i)
        if (flagAt(p, i)) ++selected;
    return selected;
}

int getFirstSelection(const DocumentState& state, int count, const QString& word) {
    const auto pane = paneFromWord(word);
    // An unknown word gives 0, the same answer as "nothing selected".
    return pane ? getFirstSelection(state, count, *pane) : 0;
}

int getLastSelection(const DocumentState& state, int count, const QString& word) {
    const auto pane = paneFromWord(word);
    return pane ? getLastSelection(state, count, *pane) : 0;
}

int getSelections(const DocumentState& state, const QString& word) {
    const auto pane = paneFromWord(word);
    return pane ? getSelections(state, *pane) : 0;
}

bool showFromOnePresentation(const DocumentState& state) {
    const PaneModel& show = state.show;
    // The same bound as the group scan: never past the slide vector.
    const int n = std::min<int>(show.pane.count, static_cast<int>(show.slides.size()) - 1);
    QString refName, refUser, refAdmin;
    for (int i = 1; i <= n; ++i) {
        const SlideRecord& s = show.slides[static_cast<std::size_t>(i)];
        // A slide whose slideFlag is exactly "0" ends the check at once with false.
        if (s.slideFlag == QLatin1String("0")) return false;
        // The reference is the first slide whose raw ownerName is non-empty; it may itself be a
        // kBlank owner, in which case any later named owner fails the check.
        if (refName.isEmpty()) {
            refName = s.ownerName;
            refUser = s.ownerUserPassword;
            refAdmin = s.ownerAdminPassword;
        }
        // The owners are compared raw, padding included; only the kBlank test trims.
        if (trimFixed(s.ownerName) != kBlank &&
            (s.ownerName != refName || s.ownerUserPassword != refUser || s.ownerAdminPassword != refAdmin))
            return false;
    }
    // An empty show, with a count of 0, passes.
    return true;
}

}  // namespace tv
