#include "powerpoint/showmover.h"

#include "platform/messagebox.h"

#include <algorithm>

namespace tv {

namespace {

const QString kCr = QString(QChar(13));

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The live slides of the show, bounded by its arrays.
int liveCount(const PaneModel& show) {
    return std::max(0, std::min({show.pane.count, int(show.slides.size()) - 1, int(show.selected.size()) - 1}));
}

// The show's order once `moved` (in show order) went in front of position `pos`: element k is the
// slide that then stands at k (element 0 unused).
std::vector<int> orderAfterMove(int count, const std::vector<int>& moved, int pos) {
    std::vector<bool> moving(at(count + 1), false);
    for (int i : moved) moving[at(i)] = true;
    std::vector<int> order{0};
    for (int i = 1; i < pos && i <= count; ++i)
        if (!moving[at(i)]) order.push_back(i);
    order.insert(order.end(), moved.begin(), moved.end());
    for (int i = pos; i <= count; ++i)
        if (!moving[at(i)]) order.push_back(i);
    return order;
}

bool unchanged(const std::vector<int>& order) {
    for (std::size_t k = 0; k < order.size(); ++k)
        if (order[k] != int(k)) return false;
    return true;
}

}  // namespace

std::vector<int> ShowMover::movedSlides(const DocumentState& document, int pressed) {
    const PaneModel& show = document.show;
    const int count = liveCount(show);
    std::vector<int> slides;
    for (int i = std::clamp(show.introCount, 0, count) + 1; i <= count; ++i)
        if (show.selected[at(i)] || i == pressed) slides.push_back(i);
    return slides;
}

ShowMover::ShowMover(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& showPictures,
                     AssemblyHost& host)
    : engine_(engine), document_(document), pictures_(showPictures), host_(host) {}

int ShowMover::dropPosition(const DocumentState& document, const DropState& drop, int visibleSlots) {
    const PaneModel& show = document.show;
    const int count = liveCount(show);
    const int off = show.pane.offset;
    int slot = drop.showSlot;
    const int drag = drop.dragSlot;
    // The pressed slide may stand off the page (the show paged under the drag): it is the
    // slide's place in the show that counts, not its slot.
    if (slot < 1 || drag + off < 1 || count < 1) return 0;
    if (slot + off > count) slot = count - off;
    if (visibleSlots > 0 && slot > visibleSlots) slot = visibleSlots;

    const bool towardsStart = slot < drag;
    const int g = slot + off >= 1 ? getShowGroup(document, slot + off) : 0;
    if (g > 0) {
        const GroupRecord& group = show.groups[at(g)];
        if (towardsStart) {
            slot = group.firstSlide - off;
        } else {
            slot = group.lastSlide - off;
            if (slot + off == count) slot = count + 1 - off;
        }
    }
    if (slot == drag) return 0;
    if (!towardsStart) {
        ++slot;
        if (slot + off > count + 1) slot = count + 1 - off;
    }
    // Intro slides stay the first slides.
    return std::clamp(slot + off, std::max(1, show.introCount + 1), count + 1);
}

int ShowMover::gapPosition(const DocumentState& document, int pressed, int gap) {
    const PaneModel& show = document.show;
    const int count = liveCount(show);
    if (count < 1 || pressed < 1 || pressed > count) return 0;
    gap = std::clamp(gap, 1, count + 1);
    // On the pressed slide itself a release is a click on it.
    if (gap == pressed) return 0;
    const std::vector<int> moved = movedSlides(document, pressed);
    if (moved.empty()) return 0;
    const bool towardsStart = gap < pressed;
    int pos = gap;
    const int g = gap <= count ? getShowGroup(document, gap) : 0;
    if (g > 0) {
        const GroupRecord& group = show.groups[at(g)];
        if (group.firstSlide < gap) pos = towardsStart ? group.firstSlide : std::min(group.lastSlide, count) + 1;
    }
    const int intro = std::clamp(show.introCount, 0, count);
    pos = std::clamp(pos, intro + 1, count + 1);
    const int ending = show.endingCount >= 1 && show.endingCount <= count ? show.endingCount : 0;
    if (ending > 0 && pos > ending && moved.front() < ending) pos = ending;
    return unchanged(orderAfterMove(count, moved, pos)) ? 0 : pos;
}

ShowMover::Outcome ShowMover::move(DropState& drop, int x, int y, int visibleSlots) {
    (void)x;
    (void)y;
    host_.setBusy(true);
    host_.enableControls(false);
    PaneModel& show = document_.show;
    const int count = liveCount(show);
    const int intro = std::clamp(show.introCount, 0, count);

    // The slides to move, in show order: those the drag picked up.
    const std::vector<int> chosen = movedSlides(document_, drop.dragSlot + show.pane.offset);
    if (chosen.empty()) {
        host_.setBusy(false);
        host_.enableControls(true);
        drop.dragSlot = 0;
        drop.showSlot = 0;
        return Outcome::Ignored;
    }

    auto finish = [&](Outcome outcome) {
        for (int i = 1; i <= count; ++i) show.selected[at(i)] = false;
        ShowAssembler::finishDrop(host_, drop);
        return outcome;
    };
    auto fail = [&](const QString& why) {
        showMessage(QStringLiteral("The slides could not be moved within your custom presentation.") + kCr + kCr +
                        why,
                    QStringLiteral("ERROR"), MsgIcon::Critical, MsgButtons::Ok);
    };
    auto lost = [&]() {
        host_.setBusy(false);
        host_.rebuild();
        host_.enableControls(true);
        drop.dragSlot = 0;
        drop.showSlot = 0;
        return Outcome::EngineLost;
    };

    int pos = drop.position > 0 ? std::clamp(drop.position, std::max(1, intro + 1), count + 1)
                                : dropPosition(document_, drop, visibleSlots);
    if (pos == 0) return finish(Outcome::Unchanged);
    // Slides from outside the ending group land in front of it.
    const int ending = show.endingCount >= 1 && show.endingCount <= count ? show.endingCount : 0;
    if (ending > 0 && pos > ending && chosen.front() < ending) pos = ending;

    // Nothing to do where the slides already stand.
    if (unchanged(orderAfterMove(count, chosen, pos))) return finish(Outcome::Unchanged);
    std::vector<int> current(at(count + 1));
    for (int i = 0; i <= count; ++i) current[at(i)] = i;

    const office::PresentationId presentation = host_.showPresentation();
    const auto slides = engine_.slideCount(presentation);
    if (slides.lost()) return lost();
    if (!slides.ok()) {
        fail(slides.message());
        return finish(Outcome::Failed);
    }
    if (*slides != count) {
        fail(QStringLiteral("The custom presentation holds %1 slides, the show %2.").arg(*slides).arg(count));
        return finish(Outcome::Failed);
    }

    // The engine moves one run of consecutive slides at a time, each behind the one
    // moved before (the first behind the slide in front of the drop position).
    std::vector<bool> moved(at(count + 1), false);
    auto indexOf = [&](int slide) {
        return int(std::find(current.begin() + 1, current.end(), slide) - current.begin());
    };
    int after = 0;  // the slide the next run lands behind (0: the start)
    for (int i = 1; i < pos && i <= count; ++i)
        if (!std::binary_search(chosen.begin(), chosen.end(), i)) after = i;
    Outcome outcome = Outcome::Moved;
    for (std::size_t r = 0; r < chosen.size();) {
        std::size_t e = r + 1;
        while (e < chosen.size() && chosen[e] == chosen[e - 1] + 1) ++e;
        const int first = chosen[r];
        const int len = int(e - r);
        const int j = indexOf(first);
        const int target = after == 0 ? 1 : indexOf(after) + 1;
        if (j != target) {
            const int to = j > target ? target : indexOf(after) - len + 1;
            const auto result = engine_.moveSlides(presentation, j, j + len - 1, to);
            if (result.lost()) {
                outcome = Outcome::EngineLost;
                break;
            }
            if (!result.ok()) {
                fail(result.message());
                outcome = Outcome::Failed;
                break;
            }
            std::vector<int> run(current.begin() + j, current.begin() + j + len);
            current.erase(current.begin() + j, current.begin() + j + len);
            current.insert(current.begin() + to, run.begin(), run.end());
        }
        for (int k = 0; k < len; ++k) moved[at(first + k)] = true;
        after = chosen[e - 1];
        r = e;
    }

    // Records, pictures and flags follow the engine's order.
    std::vector<int> where(at(count + 1), 0);
    for (int k = 1; k <= count; ++k) where[at(current[at(k)])] = k;
    if (pictures_.size() < at(count + 1)) pictures_.resize(at(count + 1));
    const std::vector<SlideRecord> oldSlides(show.slides.begin(), show.slides.begin() + count + 1);
    const std::vector<QImage> oldPictures(pictures_.begin(), pictures_.begin() + count + 1);
    for (int k = 1; k <= count; ++k) {
        show.slides[at(k)] = oldSlides[at(current[at(k)])];
        pictures_[at(k)] = oldPictures[at(current[at(k)])];
    }

    // Groups: a group keeps the slides that stayed; one whose slides all moved goes with them.
    for (int g = 1; g <= show.groupCount && g < int(show.groups.size()); ++g) {
        GroupRecord& group = show.groups[at(g)];
        if (group.isEmpty() || group.firstSlide > count) continue;
        const int last = std::min(group.lastSlide, count);
        bool allMoved = true;
        for (int i = group.firstSlide; i <= last; ++i) allMoved = allMoved && moved[at(i)];
        int lo = count + 1, hi = 0;
        for (int i = group.firstSlide; i <= last; ++i) {
            if (!allMoved && moved[at(i)]) continue;
            lo = std::min(lo, where[at(i)]);
            hi = std::max(hi, where[at(i)]);
        }
        if (hi > 0) {
            group.firstSlide = lo;
            group.lastSlide = hi;
        }
    }
    // The ending group: the slides at the end of the show that were ending slides.
    if (ending > 0) {
        int newEnding = 0;
        for (int k = count; k >= 1 && current[at(k)] >= ending; --k) newEnding = k;
        if (newEnding != show.endingCount) {
            show.endingCount = newEnding;
            document_.presentationHeader.endingCount = newEnding;
        }
    }

    if (outcome == Outcome::EngineLost) {
        for (int i = 1; i <= count; ++i) show.selected[at(i)] = false;
        return lost();
    }
    return finish(outcome);
}

}  // namespace tv
