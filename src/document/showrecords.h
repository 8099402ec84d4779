#pragma once
// Bringing the show's records into step with the slides its presentation really holds.
#include "document/model.h"

#include <vector>

namespace tv {

// Keeps the show slides whose flag in `kept` (indexed 1..count, element 0 unused) is true, in
// their order, and drops the others: records and selection flags close up, a group shrinks to
// its kept slides (and is emptied when none is left), the intro marker counts the kept intro
// slides, and the ending marker moves to the first kept slide of the ending group (0 when none is
// left). Returns the new count.
int keepShowSlides(PaneModel& show, const std::vector<bool>& kept);

}  // namespace tv
