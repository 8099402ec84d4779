#pragma once
// The in-memory model of the two panes: the bank (slides of the library item that is open) and
// the show (the custom presentation being assembled), their groups and markers, the header of
// the open custom presentation and the access the user holds over it.
//
// The main window owns one DocumentState and passes it to the functions of this folder; there
// is no hidden global. Every slide, flag and group array is allocated 0..capacity and used from
// index 1; element 0 exists and stays empty.
#include "document/presentation_header.h"
#include "document/slide_record.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

enum class Pane { Bank, Show };

// "bank" or "show" (exact, case-sensitive); nothing for any other word.
std::optional<Pane> paneFromWord(const QString& word);
QString paneWord(Pane pane);

struct PaneState {
    int capacity = 0;  // upper bound of the slide and flag arrays (both allocated 0..capacity)
    int offset = 0;    // slides scrolled past: the first visible slot shows slide offset + 1
    int count = 0;     // slides 1..count are live
    int spare1 = 0;    // only ever cleared
    int spare2 = 0;
    bool operator==(const PaneState&) const = default;
};

// A run of consecutive slides firstSlide..lastSlide. An entry with a 0 in either field is empty.
struct GroupRecord {
    int firstSlide = 0;
    int lastSlide = 0;
    std::uint32_t colour = 0;  // 0x00BBGGRR
    bool isEmpty() const { return firstSlide == 0 || lastSlide == 0; }
    bool operator==(const GroupRecord&) const = default;
};

// One pane: bankPane/showPane, bankSlides/showSlides, bankSelected/showSelected,
// bankGroups/showGroups with their capacity and count, and the intro and ending markers.
struct PaneModel {
    PaneState pane;
    std::vector<SlideRecord> slides;  // 0..pane.capacity
    std::vector<bool> selected;       // 0..pane.capacity, flag i belongs to slide i
    std::vector<GroupRecord> groups;  // 0..groupCapacity
    int groupCapacity = 0;
    int groupCount = 0;               // live entries 1..groupCount
    int introCount = 0;               // intro group: slides 1..introCount (0 = none)
    int endingCount = 0;              // first slide of the ending group (0 = none)
    bool operator==(const PaneModel&) const = default;
};

// The access the user holds over the loaded custom presentation.
struct AccessState {
    bool adminAccess = true;     // off only while a presentation opened at user level is loaded
    QString currentPassword;     // the password last entered or set, remembered for the run
    QString passwordOwnerName;   // trimmed name of the presentation it was entered for
    bool dialogCancelled = false;  // the last password dialog was cancelled; the caller resets it
    bool operator==(const AccessState&) const = default;
};

struct DocumentState {
    PaneModel bank;
    PaneModel show;
    QString activeWindow;  // "bank" or "show": the pane of the current selection; "" at first
    PresentationHeader presentationHeader;
    AccessState access;

    bool operator==(const DocumentState&) const = default;

    PaneModel& pane(Pane p) { return p == Pane::Bank ? bank : show; }
    const PaneModel& pane(Pane p) const { return p == Pane::Bank ? bank : show; }
};

// Capacity of both panes and both group arrays at start.
constexpr int kInitialCapacity = 50;
// How much room a growing array gets beyond what it must hold.
constexpr int kGrowthMargin = 50;

// The allocation of the main window's load: capacities 50, every count and marker 0,
// activeWindow "". Contents already present are kept.
void allocateModel(DocumentState& state);

// Growth rule for slides: when `needed` exceeds the capacity, the capacity becomes needed + 50
// and the slide and flag arrays are re-allocated keeping their contents.
void ensureSlideCapacity(PaneModel& pane, int needed);
// Sets the slide capacity outright (the bank opener uses item slide count + 50, even when that
// is below the old capacity). Contents up to the new capacity are kept; the count is lowered to
// the capacity when it would pass it.
void setSlideCapacity(PaneModel& pane, int capacity);
// Growth rule for groups: when `needed` exceeds the group capacity it becomes needed + 50.
void ensureGroupCapacity(PaneModel& pane, int needed);

// The colour a new group gets from its number n (its index after it was appended).
std::uint32_t groupColour(int n);
// Appends a group (growing the array when needed) with the colour of its number; returns it.
int appendGroup(PaneModel& pane, int firstSlide, int lastSlide);

// The last group 1..groupCount holding the slide; 0 when none.
int getGroup(const PaneModel& pane, int slide);
int getShowGroup(const DocumentState& state, int slide);
int getBankGroup(const DocumentState& state, int slide);

// Smallest (largest) i in 1..count whose flag is set; 0 when none or count < 1. The callers give
// the count; it is bounded by the pane's arrays here.
int getFirstSelection(const DocumentState& state, int count, Pane pane);
int getLastSelection(const DocumentState& state, int count, Pane pane);
// How many of the pane's flags 1..pane count are set.
int getSelections(const DocumentState& state, Pane pane);
// The same queries by pane word; any word other than "bank" or "show" gives 0.
int getFirstSelection(const DocumentState& state, int count, const QString& paneWord);
int getLastSelection(const DocumentState& state, int count, const QString& paneWord);
int getSelections(const DocumentState& state, const QString& paneWord);

// Whether the show's slides may be treated as one presentation of one owner: no slide is
// locked, and every slide whose owner is not "blank" carries the first slide's owner triple.
bool showFromOnePresentation(const DocumentState& state);

}  // namespace tv
