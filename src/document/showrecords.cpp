#include "document/showrecords.h"

#include <algorithm>

namespace tv {

int keepShowSlides(PaneModel& show, const std::vector<bool>& kept) {
    const int count = std::min<int>(show.pane.count, int(show.slides.size()) - 1);
    std::vector<int> newIndex(std::size_t(count) + 1, 0);
    int n = 0;
    for (int i = 1; i <= count; ++i) {
        const bool keep = i < int(kept.size()) && kept[std::size_t(i)];
        if (!keep) continue;
        newIndex[std::size_t(i)] = ++n;
        if (n != i) {
            show.slides[std::size_t(n)] = show.slides[std::size_t(i)];
            show.selected[std::size_t(n)] = show.selected[std::size_t(i)];
        }
    }
    for (int i = n + 1; i <= count; ++i) {
        show.slides[std::size_t(i)] = SlideRecord{};
        show.selected[std::size_t(i)] = false;
    }

    // The new number of the first (last) kept slide in first..last; 0 when none.
    const auto firstKept = [&](int first, int last) {
        for (int i = std::max(first, 1); i <= std::min(last, count); ++i)
            if (newIndex[std::size_t(i)]) return newIndex[std::size_t(i)];
        return 0;
    };
    const auto lastKept = [&](int first, int last) {
        for (int i = std::min(last, count); i >= std::max(first, 1); --i)
            if (newIndex[std::size_t(i)]) return newIndex[std::size_t(i)];
        return 0;
    };
    for (int g = 1; g <= show.groupCount && g < int(show.groups.size()); ++g) {
        GroupRecord& group = show.groups[std::size_t(g)];
        if (group.isEmpty()) continue;
        const int f = firstKept(group.firstSlide, group.lastSlide);
        const int l = lastKept(group.firstSlide, group.lastSlide);
        group.firstSlide = f;
        group.lastSlide = f ? l : 0;
    }
    int intro = 0;
    for (int i = 1; i <= std::min(show.introCount, count); ++i)
        if (newIndex[std::size_t(i)]) ++intro;
    show.introCount = intro;
    if (show.endingCount > 0) show.endingCount = firstKept(show.endingCount, count);
    show.pane.count = n;
    show.pane.offset = std::min(show.pane.offset, std::max(0, n - 1));
    return n;
}

}  // namespace tv
