/*
 * Removes chosen show slides or clears the whole show. It keeps the engine's presentation, the
 * pane records, selection flags, pictures, groups, intro and ending markers and thumbnail files in
 * step. removeSlides picks and confirms the target, widens it to its group, and checks that the
 * engine holds as many slides as the records. It then calls removeOne from the last chosen slide
 * to the first; removeOne deletes in the engine before it touches any record. clearPresentation
 * swaps in a new presentation before emptying anything, and a lost engine at any call goes to the
 * host's rebuild.
 */
#include "powerpoint/showremover.h"

#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tv {

namespace {

// Carriage return, used as the line break inside message texts.
const QString kCr = QString(QChar(13));

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The live show slides the arrays can hold.
int liveCount(const PaneModel& show) {
    // Bounded by the smaller of the two arrays, less the unused element 0. A pane count of 12 with
    // 10 records and 11 flags gives 9.
    return std::clamp(show.pane.count, 0, std::min(int(show.slides.size()), int(show.selected.size())) - 1);
}

}  // namespace

ShowRemover::ShowRemover(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& showPictures,
                         ScratchPaths scratch, RemovalHost& host)
    : engine_(engine), document_(document), pictures_(showPictures), scratch_(std::move(scratch)), host_(host) {}

ShowRemover::Outcome ShowRemover::removeSlides(const QString& popupSource, int popupSlideOffset) {
    // Only a removal from the show pane acts; any other word leaves everything untouched.
    if (popupSource != QLatin1String("show")) return Outcome::Ignored;
    PaneModel& show = document_.show;
    const int count = liveCount(show);

    // The target: the pop-up's slide, else the first selected show slide.
    int target = 0;
    if (popupSlideOffset > 0) {
        // The pop-up slot counts from the first visible slot: with offset 8, slot 3 targets show
        // slide 11.
        target = show.pane.offset + popupSlideOffset;
        if (target > count) target = 0;  // a slot past the last slide holds nothing to remove
    } else {
        target = getFirstSelection(document_, count, Pane::Show);
    }
    if (target < 1) {
        showMessage(QStringLiteral("Unable to remove your chosen slide(s) at this time, please try clicking one of "
                                   "the slides with your right mouse button and choosing remove slide instead"),
                    QStringLiteral("UNABLE TO REMOVE SLIDE(S)"), MsgIcon::Critical, MsgButtons::Ok);
        return Outcome::NoTarget;
    }

    if (showMessage(QStringLiteral("Are you sure you want to remove this slide(s) from your presentation?"),
                    QStringLiteral("REMOVE SLIDES"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return Outcome::Declined;

    // A target inside a group removes that group only.
    const int g = getShowGroup(document_, target);
    // Inside a group, the selection is replaced by exactly the group's range, dropping anything
    // else selected. Outside a group, the existing selection stays and the target is added to it.
    if (g > 0) {
        const GroupRecord group = show.groups[at(g)];
        for (int i = 1; i <= count; ++i) show.selected[at(i)] = i >= group.firstSlide && i <= group.lastSlide;
    }
    show.selected[at(target)] = true;

    failure_.clear();
    // The presentation is captured once here for removeOne. From now on, every way out turns the
    // controls back on.
    show_ = host_.showPresentation();
    host_.enableControls(false);

    // The engine must hold the slides the records describe, or deleting by position would take
    // other slides than the chosen ones.
    const auto slides = engine_.slideCount(show_);
    if (slides.lost()) {
        host_.rebuild();
        host_.enableControls(true);
        return Outcome::EngineLost;
    }
    Outcome outcome = Outcome::Removed;
    if (!slides.ok()) {
        failure_ = slides.message();
        outcome = Outcome::Failed;
    } else if (*slides != count) {
        failure_ = QStringLiteral("The custom presentation holds %1 slides where the show has %2.")
                       .arg(*slides)
                       .arg(count);
        outcome = Outcome::Failed;
    }

    if (outcome == Outcome::Removed) {
        std::vector<int> chosen;
        for (int i = 1; i <= count; ++i)
            if (show.selected[at(i)]) chosen.push_back(i);
        // From the last to the first: a deletion never moves the slides still to be deleted.
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            // A loss part way through leaves the slides removed so far gone from both the engine
            // and the records, so the rebuild starts from those records.
            const Step step = removeOne(*it);
            if (step == Step::Lost) {
                host_.rebuild();
                host_.enableControls(true);
                return Outcome::EngineLost;
            }
            if (step == Step::Failed) {
                outcome = Outcome::Failed;
                break;
            }
        }
        // After a complete removal nothing is selected; after a failure (here or in the check
        // above) the slides still to be removed stay selected, so Delete can try them again.
        if (outcome == Outcome::Removed)
            for (int i = 1; i <= count; ++i) show.selected[at(i)] = false;
    }

    if (outcome == Outcome::Failed)
        reportFailure(QStringLiteral("Not every chosen slide could be removed from your custom presentation."),
                      failure_);

    host_.redrawAfterRemoval();
    // The pager does nothing while the controls are off.
    host_.enableControls(true);
    const int rows = host_.showRows();
    const int cols = host_.showCols();
    // Pages back one row when the rows after the first would reach past the last slide. With 3
    // rows of 4, offset 8 and 9 slides left, 8 + 8 = 16 > 9, so the pager steps back.
    if (show.pane.offset + cols * (rows - 1) > show.pane.count) host_.pageShowBack();
    return outcome;
}

ShowRemover::Step ShowRemover::removeOne(int i) {
    PaneModel& show = document_.show;
    // The engine deletes first: a failed or lost delete returns before any record, picture or
    // group is changed.
    const auto deleted = engine_.deleteSlide(show_, i);
    if (deleted.lost()) return Step::Lost;
    if (!deleted.ok()) {
        failure_ = deleted.message();
        return Step::Failed;
    }

    // count is taken before the decrement below and bounds the shift. The thumbnail path is saved
    // before its record is overwritten.
    const int count = liveCount(show);
    const QString file = show.slides[at(i)].thumbnailPath;
    for (int j = i; j < count; ++j) {
        show.slides[at(j)] = show.slides[at(j + 1)];
        show.selected[at(j)] = show.selected[at(j + 1)];
    }
    show.slides[at(count)] = SlideRecord{};
    show.selected[at(count)] = false;
    // The picture is erased at i only when the list reaches that far; a shorter list is left as it
    // is.
    if (int(pictures_.size()) > i) pictures_.erase(pictures_.begin() + i);
    show.pane.count = count - 1;

    // A group holding slide i is emptied but stays in the list; a group behind i moves down.
    // Removing slide 2 turns 4..6 into 3..5, and removing slide 5 turns it into 0..0.
    for (int g = 1; g <= show.groupCount && g < int(show.groups.size()); ++g) {
        GroupRecord& group = show.groups[at(g)];
        if (group.isEmpty()) continue;
        if (group.firstSlide <= i && i <= group.lastSlide) {
            group.firstSlide = 0;
            group.lastSlide = 0;
        } else if (group.firstSlide > i) {
            --group.firstSlide;
            --group.lastSlide;
        }
    }
    // Intro slides are 1..introCount, so removing any of them shortens the intro by one. The
    // ending marker moves down when slide i lies before it. When its own first slide goes it
    // stays, and the next slide takes that place. It drops to 0 only when it points past the new
    // count, e.g. ending at 10 of 10 with slide 10 removed.
    if (show.introCount >= i) --show.introCount;
    if (show.endingCount > i)
        --show.endingCount;
    else if (show.endingCount > show.pane.count)
        show.endingCount = 0;  // the ending group's last slide is gone

    // Deleted last, after the record was shifted out, so deleteThumbnailFile's scan sees only the
    // remaining records.
    deleteThumbnailFile(file);
    return Step::Ok;
}

bool ShowRemover::isOwnThumbnail(const QString& path) const {
    if (path.isEmpty()) return false;
    QString p = path;
    p.replace(u'\\', u'/');
    // Both sides use forward slashes and cleaned paths, so a backslash path from a record still
    // matches the folder. Only the file's own directory is compared, so files in subfolders do not
    // count.
    const QString folder = QDir::cleanPath(QString(scratch_.showThumbnails).replace(u'\\', u'/'));
    return QDir::cleanPath(QFileInfo(p).absolutePath()) == folder;
}

void ShowRemover::deleteThumbnailFile(const QString& path) const {
    if (!isOwnThumbnail(path)) return;
    const PaneModel& show = document_.show;
    const QString clean = QDir::cleanPath(QString(path).replace(u'\\', u'/'));
    const int n = liveCount(show);
    // A file still named by another live record is kept.
    for (int j = 1; j <= n; ++j)
        if (QDir::cleanPath(QString(show.slides[at(j)].thumbnailPath).replace(u'\\', u'/')) == clean) return;
    QFile::remove(clean);
}

void ShowRemover::reportFailure(const QString& text, const QString& reason) {
    showMessage(text + kCr + kCr + reason, QStringLiteral("ERROR"), MsgIcon::Critical, MsgButtons::Ok);
}

ShowRemover::Outcome ShowRemover::clearPresentation() {
    // The slots are blanked before anything can fail; each way out afterwards redraws or hands
    // over to the rebuild.
    host_.blankShowSlots();

    // The new presentation first: when it cannot be made, the show keeps its slides and records.
    const auto made = engine_.add();
    if (made.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    if (!made.ok()) {
        reportFailure(QStringLiteral("The custom presentation could not be cleared."), made.message());
        host_.redrawAfterClearing();
        return Outcome::Failed;
    }
    const office::PresentationId fresh = *made;
    // A new presentation that cannot be sized is closed again, so the show keeps its old
    // presentation and records.
    const auto sized = engine_.setSlideSize(fresh, office::kSlideSizeOnScreen);
    if (sized.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    if (!sized.ok()) {
        const auto closed = engine_.close(fresh);
        if (closed.lost()) {
            host_.rebuild();
            return Outcome::EngineLost;
        }
        reportFailure(QStringLiteral("The custom presentation could not be cleared."), sized.message());
        host_.redrawAfterClearing();
        return Outcome::Failed;
    }
    const office::PresentationId old = host_.showPresentation();
    // From here on the show uses the new presentation; the old id is kept only to close it at the
    // end.
    host_.setShowPresentation(fresh);

    // Records, pictures, groups.
    PaneModel& show = document_.show;
    const int count = liveCount(show);
    QStringList files;
    // Paths are collected before the records are cleared, since the clearing erases them.
    for (int i = 1; i <= count; ++i) files << show.slides[at(i)].thumbnailPath;
    // Slots past the live count also lose their thumbnail path, but only live records lose their
    // index and source.
    for (int i = 1; i < int(show.slides.size()); ++i) {
        SlideRecord& r = show.slides[at(i)];
        if (i <= count) {
            r.slideIndex = 0;
            r.sourcePath.clear();
        }
        r.thumbnailPath.clear();
    }
    show.pane.offset = 0;
    show.pane.count = 0;
    show.pane.spare1 = 0;
    show.pane.spare2 = 0;
    // Only the unused element 0 remains.
    pictures_.resize(1);
    for (int g = 1; g <= show.groupCount && g < int(show.groups.size()); ++g) {
        show.groups[at(g)].firstSlide = 0;
        show.groups[at(g)].lastSlide = 0;
    }
    show.groupCount = 0;
    // With the count now 0 no record can still name a file, so every collected file that lies in
    // the thumbnail folder is deleted.
    for (const QString& f : files) deleteThumbnailFile(f);

    Outcome outcome = Outcome::Cleared;
    // The old presentation is closed last. A failed close only warns, and the outcome stays
    // Cleared.
    if (!old.isNull() && old != fresh) {
        const auto closed = engine_.close(old);
        if (closed.lost()) {
            host_.rebuild();
            return Outcome::EngineLost;
        }
        if (!closed.ok())
            showMessage(QStringLiteral("The custom presentation was cleared, but its old copy could not be closed "
                                       "in the presentation program.") +
                            kCr + kCr + closed.message(),
                        QStringLiteral("WARNING"), MsgIcon::Warning, MsgButtons::Ok);
    }
    host_.redrawAfterClearing();
    return outcome;
}

}  // namespace tv
