#pragma once
// Bringing the show's records into step with the slides its presentation really holds.
#include "core/fileutil.h"
#include "document/model.h"
#include "platform/scratchfolder.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tv {

// Brings the show into step with a presentation whose slide j (1..origin.size() - 1; element 0
// unused) was show slide origin[j] before, or is new to the show where origin[j] is 0. The
// origins that are not 0 rise from slide to slide. Records and selection flags go with their
// slides; a new slide gets an empty record, unselected, for the caller to fill. A group keeps the
// slides it still has and runs from the first of them to the last, taking in the new slides
// between them (it is emptied when none is left); the intro marker ends at the last intro slide
// left and the ending marker moves to the first ending slide left (0 when none is). Returns the
// new count.
int followShowSlides(PaneModel& show, const std::vector<int>& origin);

// Keeps the show slides whose flag in `kept` (indexed 1..count, element 0 unused) is true, in
// their order, and drops the others, as followShowSlides does. Returns the new count.
int keepShowSlides(PaneModel& show, const std::vector<bool>& kept);

// The show's slides were just written to `file`, in show order (a save, or the slide editor
// storing the show's file). A record naming one of `written` (the files that write went over, or
// files that only ever held the show's own slides) now names `file`, at its slide's place in the
// show, with `stamp` as that file's time: the files it named before no longer hold that slide at
// the index they gave, or will not keep it. Paths compare as absolute, clean paths. Returns how
// many records were pointed at `file`.
int pointShowSlidesAt(PaneModel& show, const QStringList& written, const QString& file,
                      const std::optional<FileStamp>& stamp);

// The slide editor just stored the show's file `file`, which holds the show's slides in show order
// as they now are: any of them may have been changed there, whichever file it came from. Every
// record names `file` at its slide's place, with `stamp` as that file's time, so that a rebuild
// takes each slide as the editor stored it, not as the file it first came from holds it. Returns
// how many records were pointed at `file`.
int pointEveryShowSlideAt(PaneModel& show, const QString& file, const std::optional<FileStamp>& stamp);

// A show thumbnail file in the program's place `scratch` for a slide at `position` that no record
// of the show uses yet: thumbnail<N>.jpg (thumbnail<N>i.jpg for an intro slide) with N from
// `position` up.
QString freeShowThumbnailPath(const PaneModel& show, const ScratchPaths& scratch, int position, bool intro = false);

}  // namespace tv
