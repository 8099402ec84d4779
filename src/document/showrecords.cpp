/*
 * Keeps the show's slide records, selection flags, groups and intro and ending markers in step
 * with a presentation whose slides were reordered, dropped or added, and repoints records at a
 * newly written file. keepShowSlides turns a keep-mask into an origin list for followShowSlides.
 * pointShowSlidesAt and pointEveryShowSlideAt share pointRecordsAt and differ only in the selector
 * they pass. Each function leaves index 0 unused and clamps the count to what the slides vector
 * holds.
 */
#include "document/showrecords.h"

#include "core/fileutil.h"

#include <QDir>
#include <algorithm>
#include <set>

namespace tv {

int followShowSlides(PaneModel& show, const std::vector<int>& origin) {
    // The clamp keeps a pane count above the vector's last index from reading past it.
    const int count = std::min<int>(show.pane.count, int(show.slides.size()) - 1);
    const int n = std::max(0, int(origin.size()) - 1);
    const auto from = [&](int j) {
        const int i = origin[std::size_t(j)];
        // An origin outside 1..count reads as a new slide, so a bad index never reaches the copied
        // records.
        return i >= 1 && i <= count ? i : 0;
    };

    // Records and flags: the old ones first, as the slides move both ways.
    const std::vector<SlideRecord> records(show.slides.begin(), show.slides.begin() + count + 1);
    const std::vector<bool> flags(show.selected.begin(), show.selected.begin() + count + 1);
    // Copies are taken before any slot is written. With origin {0,0,1,2}, slot 2 receives old
    // slide 1 before old slide 2, which sat in slot 2, has been read.
    ensureSlideCapacity(show, n);
    // newIndex maps each old slide to its new place, 0 for a dropped one; the group and marker
    // updates below read it.
    std::vector<int> newIndex(std::size_t(count) + 1, 0);
    for (int j = 1; j <= n; ++j) {
        const int i = from(j);
        if (i) newIndex[std::size_t(i)] = j;
        show.slides[std::size_t(j)] = i ? records[std::size_t(i)] : SlideRecord{};
        show.selected[std::size_t(j)] = i ? bool(flags[std::size_t(i)]) : false;
    }
    // Slots between the new count and the old count are cleared so no stale record or flag lingers
    // there.
    for (int j = n + 1; j <= count; ++j) {
        show.slides[std::size_t(j)] = SlideRecord{};
        show.selected[std::size_t(j)] = false;
    }

    // The new place of the first (last) slide left of first..last; 0 when none is.
    const auto firstLeft = [&](int first, int last) {
        for (int i = std::max(first, 1); i <= std::min(last, count); ++i)
            if (newIndex[std::size_t(i)]) return newIndex[std::size_t(i)];
        return 0;
    };
    const auto lastLeft = [&](int first, int last) {
        for (int i = std::min(last, count); i >= std::max(first, 1); --i)
            if (newIndex[std::size_t(i)]) return newIndex[std::size_t(i)];
        return 0;
    };
    // Example: a group of old slides 2..5 where 2 and 3 were dropped and 4 and 5 now sit at 3 and
    // 4 becomes 3..4. Only the ends are stored, so new slides placed between them join the group.
    for (int g = 1; g <= show.groupCount && g < int(show.groups.size()); ++g) {
        GroupRecord& group = show.groups[std::size_t(g)];
        if (group.isEmpty()) continue;
        const int f = firstLeft(group.firstSlide, group.lastSlide);
        const int l = lastLeft(group.firstSlide, group.lastSlide);
        group.firstSlide = f;
        // lastSlide is zeroed with firstSlide, so an emptied group has both ends 0.
        group.lastSlide = f ? l : 0;
    }
    show.introCount = show.introCount > 0 ? lastLeft(1, show.introCount) : 0;
    // The search runs from the old ending slide to the end, so the marker lands on the first
    // surviving slide at or after it.
    if (show.endingCount > 0) show.endingCount = firstLeft(show.endingCount, count);
    show.pane.count = n;
    // The offset is clamped to the last new slide's offset, which is 0 for an empty show.
    show.pane.offset = std::min(show.pane.offset, std::max(0, n - 1));
    return n;
}

int keepShowSlides(PaneModel& show, const std::vector<bool>& kept) {
    const int count = std::min<int>(show.pane.count, int(show.slides.size()) - 1);
    std::vector<int> origin{0};
    // Flags past the end of kept count as dropped.
    for (int i = 1; i <= count; ++i)
        if (i < int(kept.size()) && kept[std::size_t(i)]) origin.push_back(i);
    return followShowSlides(show, origin);
}

namespace {

// Points the records `which` picks at `file`, at their slides' places, with `stamp` as its time.
template <class Which>
int pointRecordsAt(PaneModel& show, const QString& file, const std::optional<FileStamp>& stamp, Which which) {
    const int count = std::min<int>(show.pane.count, int(show.slides.size()) - 1);
    int pointed = 0;
    for (int j = 1; j <= count; ++j) {
        SlideRecord& r = show.slides[std::size_t(j)];
        if (!which(r)) continue;
        r.sourcePath = file;
        // The written file holds the slides in show order, so the record's index becomes its show
        // position j.
        r.slideIndex = j;
        // Without a stamp, both halves are set to 0.
        r.sourceTimeHigh = stamp ? stamp->high : 0;
        r.sourceTimeLow = stamp ? stamp->low : 0;
        ++pointed;
    }
    return pointed;
}

}  // namespace

int pointShowSlidesAt(PaneModel& show, const QStringList& written, const QString& file,
                      const std::optional<FileStamp>& stamp) {
    QStringList gone;
    for (const QString& w : written)
        if (!w.isEmpty()) gone << cleanAbsolutePath(w);
    return pointRecordsAt(show, file, stamp, [&](const SlideRecord& r) {
        // A record with no source path is never repointed.
        return !r.sourcePath.isEmpty() && gone.contains(cleanAbsolutePath(r.sourcePath));
    });
}

int pointEveryShowSlideAt(PaneModel& show, const QString& file, const std::optional<FileStamp>& stamp) {
    return pointRecordsAt(show, file, stamp, [](const SlideRecord&) { return true; });
}

QString freeShowThumbnailPath(const PaneModel& show, const ScratchPaths& scratch, int position, bool intro) {
    std::set<QString> used;
    const int n = std::min<int>(show.pane.count, int(show.slides.size()) - 1);
    // Paths are compared after QDir::cleanPath, so "a//b" and "a/b" count as one path.
    for (int i = 1; i <= n; ++i) used.insert(QDir::cleanPath(show.slides[std::size_t(i)].thumbnailPath));
    // A position below 1 starts the search at 1; the loop ends only when it finds a candidate no
    // record uses.
    for (int candidate = std::max(1, position);; ++candidate) {
        const QString path = scratch.showThumbnail(candidate, intro);
        if (!used.count(QDir::cleanPath(path))) return path;
    }
}

}  // namespace tv
