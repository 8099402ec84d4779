/*
 * Carries out a drop on the show pane. A drag from the show goes to the host's moving road, and a
 * drag from the bank runs addFromBank. addFromBank puts the owner and linking questions, collects
 * the selected bank slides and may apply a template. It then copies runs of consecutive slides
 * with copyRun and takes each copy into the records with insertSlide, which shifts records,
 * selections, groups, the ending marker and pictures. Cancel is polled between slides, and
 * dropUntaken removes copies not yet taken. A failure that stops the adding lands in failure_,
 * others in problems_, and both are shown at the end; a lost engine goes through lost() to the
 * host's rebuild.
 */
#include "powerpoint/showassembler.h"

#include "core/fileutil.h"
#include "document/showrecords.h"
#include "ui/pleasewait.h"
#include "platform/messagebox.h"
#include "powerpoint/bankopener.h"
#include "powerpoint/showthumbnail.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tv {

namespace {

// A lone carriage return, used as the line break inside every message text below.
const QString kCr = QString(QChar(13));

// The file kind as the last three characters in lower case, e.g. "Deck.PPT" gives "ppt"; a text
// shorter than three gives the whole text.
QString lastThreeLower(const QString& text) { return text.right(3).toLower(); }

// Adds '/' only when the folder has no trailing separator: "C:\items\" with "a.ppt" gives
// "C:\items\a.ppt", and an empty folder gives the file name alone.
QString joinPath(const QString& folder, const QString& file) {
    if (folder.isEmpty()) return file;
    if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + file;
    return folder + u'/' + file;
}

// Empty owner values become kBlank before they are compared with the presentation header, so a
// slide without an owner compares as kBlank.
QString orBlank(const QString& text) { return text.isEmpty() ? kBlank : text; }

// Turns an int index into a vector index; it does no range check, so callers bound i themselves.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

}  // namespace

// A snapshot of the opener's current bank state, so the adding works from values fixed at the
// drop.
BankSide BankSide::fromOpener(const BankOpener& opener) {
    BankSide side;
    side.presentation = opener.bankPresentation();
    side.docType = opener.view().currentDocType;
    side.itemFolder = opener.view().bankItemFolder;
    side.itemFile = opener.view().bankItemName;
    side.viewingBin = opener.view().viewingBin;
    side.thumbnailSize = opener.thumbnailSize();
    return side;
}

ShowAssembler::ShowAssembler(office::OfficeEngine& engine, DocumentState& document,
                             std::vector<QImage>& showPictures, ScratchPaths scratch, AssemblyHost& host)
    : engine_(engine), document_(document), pictures_(showPictures), scratch_(std::move(scratch)), host_(host) {}

// Example: offset 10, count 15, showSlot 8 gives 18 > 15, so slot becomes 6 and the position is
// 16, behind the last slide. If slot 2 (position 12) lies in a group starting at 11, slot becomes
// 1 and the position 11.
int ShowAssembler::insertPosition(const DocumentState& document, int showSlot) {
    const PaneState& pane = document.show.pane;
    int slot = showSlot;
    if (slot + pane.offset > pane.count) slot = pane.count + 1 - pane.offset;
    if (slot < 1) slot = 1;
    // Only a slot over an existing slide can be inside a group; there the insertion moves to the
    // group's first slide.
    if (slot + pane.offset <= pane.count) {
        const int g = getShowGroup(document, slot + pane.offset);
        if (g > 0 && document.show.groups[at(g)].firstSlide >= 1)
            slot = document.show.groups[at(g)].firstSlide - pane.offset;
    }
    return std::max(1, slot + pane.offset);
}

ShowAssembler::Outcome ShowAssembler::addToPresentation(DropState& drop, const BankSide& bank, int x, int y) {
    host_.clearPreview();
    // Moving makes no sense in a one-slide show or onto the slot the drag began on.
    if (drop.dragSource == QLatin1String("show")) {
        if (document_.show.pane.count == 1 || drop.showSlot == drop.dragSlot) return Outcome::Ignored;
        host_.moveWithinShow(drop, x, y);
        return Outcome::Moved;
    }
    if (drop.dragSource != QLatin1String("bank")) return Outcome::Ignored;
    return addFromBank(drop, bank);
}

// True only when the question was put and not answered Yes. lostEngine reports a lost engine,
// which also returns false, so callers must check it separately.
bool ShowAssembler::otherOwnerDeclined(const BankSide& bank, bool& lostEngine) {
    lostEngine = false;
    if (!showFromOnePresentation(document_)) return false;
    const PaneModel& show = document_.show;
    // The question is put only for a non-empty show from one presentation whose header carries a
    // name.
    if (show.pane.count < 1) return false;
    const PresentationHeader& header = document_.presentationHeader;
    if (trimFixed(header.name).isEmpty()) return false;

    const auto fullName = engine_.fullName(bank.presentation);
    if (fullName.lost()) {
        lostEngine = true;
        return false;
    }
    // A bank whose file cannot be named is treated like a custom presentation: the question is put.
    static const QStringList kPlainKinds = {QStringLiteral("ppt"), QStringLiteral("ppz"), QStringLiteral("ppw"),
                                            QStringLiteral("ppx"), QStringLiteral("pph"), QStringLiteral("kv3")};
    // Plain presentation kinds skip the question; a name that could not be read falls through to
    // it.
    if (fullName.ok() && kPlainKinds.contains(lastThreeLower(*fullName))) return false;

    QString name, user, admin, flag;
    // Element 0 of slides is unused, so size - 1 bounds the loop when the pane count runs past the
    // records.
    const int n = std::min<int>(show.pane.count, int(show.slides.size()) - 1);
    for (int i = 1; i <= n; ++i) {
        const SlideRecord& s = show.slides[at(i)];
        if (!trimFixed(s.ownerName).isEmpty()) {
            name = trimFixed(s.ownerName);
            user = trimFixed(s.ownerUserPassword);
            admin = trimFixed(s.ownerAdminPassword);
            flag = s.slideFlag;
            break;
        }
    }
    name = orBlank(name);
    user = orBlank(user);
    admin = orBlank(admin);
    flag = orBlank(flag);

    // Differs when the slide flag is "1" but the user lacks admin access, or when the header's
    // name or either password differs from the first owned slide's.
    const bool differs = (flag == QLatin1String("1") && !document_.access.adminAccess) ||
                         trimFixed(header.adminPassword) != admin || trimFixed(header.userPassword) != user ||
                         trimFixed(header.name) != name;
    if (!differs) return false;
    const MsgAnswer answer = showMessage(
        QStringLiteral("This slide is coming from a presentation with a different user name.") + kCr + kCr +
            QStringLiteral("If you add it to your custom presentation, you will not be able to save with admin "
                           "rights, and groups and editing will be disabled.") +
            kCr + kCr + QStringLiteral("Do you want to add this slide(s)?"),
        QStringLiteral("ADD OTHER USER'S SLIDES"), MsgIcon::Question, MsgButtons::YesNo);
    // Any answer other than Yes, a closed box included, declines.
    return answer != MsgAnswer::Yes;
}

// Undoes the busy state set by addFromBank, then leaves the show to the host's rebuild from its
// records.
ShowAssembler::Outcome ShowAssembler::lost(DropState&) {
    if (busyShown()) hidePleaseWait();
    host_.setBusy(false);
    host_.rebuild();
    host_.enableControls(true);
    return Outcome::EngineLost;
}

ShowAssembler::Outcome ShowAssembler::addFromBank(DropState& drop, const BankSide& bank) {
    failure_.clear();
    problems_.clear();
    // Fetched on every drop, since the host may have rebuilt the show presentation since the last
    // one.
    show_ = host_.showPresentation();
    host_.setBusy(true);
    host_.enableControls(false);

    // Other owner.
    bool lostEngine = false;
    if (otherOwnerDeclined(bank, lostEngine)) {
        host_.setBusy(false);
        host_.enableControls(true);
        return Outcome::Declined;
    }
    // Checked only after the owner question because otherOwnerDeclined returns false on a lost
    // engine.
    if (lostEngine) return lost(drop);

    // Linking prompt: closed without an answer, it adds nothing.
    const bool linkKind = bank.docType == QLatin1String("doc") || bank.docType == QLatin1String("xls") ||
                          bank.docType == QLatin1String("htm");
    bool hideLinkIcons = false;
    if (linkKind) {
        // No answer means nothing is added; an answer of false marks the link pictures to be
        // hidden in insertSlide.
        const std::optional<bool> link = host_.linkSlides(bank.docType);
        if (!link) {
            host_.setBusy(false);
            host_.enableControls(true);
            return Outcome::Declined;
        }
        hideLinkIcons = !*link;
    }

    // Selection: the grabbed slide joins the selection; only slides of the bank are taken.
    PaneModel& bankPane = document_.bank;
    const int bankCount = std::min<int>(bankPane.pane.count, int(bankPane.slides.size()) - 1);
    // Turns the visible drag slot into a bank index and marks it selected only when it is a real
    // bank slide within the selection vector.
    const int grabbed = bankPane.pane.offset + drop.dragSlot;
    if (grabbed >= 1 && grabbed <= bankCount && grabbed < int(bankPane.selected.size()))
        bankPane.selected[at(grabbed)] = true;
    // Bank indexes in ascending order, which lets the copy loop find runs of consecutive slides.
    std::vector<int> chosen;
    for (int i = 1; i <= bankCount && i < int(bankPane.selected.size()); ++i)
        if (bankPane.selected[at(i)]) chosen.push_back(i);
    const int n = int(chosen.size());

    // Template.
    bool templateApplied = false;
    if (n > 0) {
        const bool showEmpty = document_.show.pane.count == 0;
        QString templatePath;
        bool apply = false;
        // A non-empty show asks once per bank item and only for "ppt" banks; an empty show takes
        // the template without asking.
        if (!showEmpty && bank.docType == QLatin1String("ppt") && host_.templateOfferPending()) {
            const MsgAnswer answer = showMessage(
                QStringLiteral("Would you like to use the template (which includes the slide master) from this "
                               "presentation?") +
                    kCr + kCr +
                    QStringLiteral("Note: Only one template can be used in your custom presentation, and it could "
                                   "have") +
                    kCr + QStringLiteral("an affect on the background and appearance of each slide in your "
                                         "presentation."),
                QStringLiteral("HINT"), MsgIcon::None, MsgButtons::YesNo);
            apply = answer == MsgAnswer::Yes;
            host_.templateOfferDone();
            if (apply && lastThreeLower(bank.itemFile) == QLatin1String("ppt"))
                templatePath = joinPath(bank.itemFolder, bank.itemFile);
        } else if (showEmpty) {
            apply = true;
            host_.templateOfferDone();
            const QString ext = lastThreeLower(bank.itemFile);
            if (ext == QLatin1String("ppt") || ext == QLatin1String("kv4"))
                templatePath = joinPath(bank.itemFolder, bank.itemFile);
        }
        if (apply) {
            // Anything else is shown through a working copy or a companion: the bank
            // presentation's own file carries the look the user sees.
            if (templatePath.isEmpty()) {
                const auto fullName = engine_.fullName(bank.presentation);
                if (fullName.lost()) return lost(drop);
                if (fullName.ok()) templatePath = *fullName;
            }
            showPleaseWait();
            updatePleaseWait(QStringLiteral("Applying master slide..."), QString(), 0, 0);
            const auto r = engine_.applyTemplate(show_, templatePath);
            if (r.lost()) return lost(drop);
            // Set only for a non-empty show, because only then do thumbnails already made need
            // redoing below.
            if (r.ok())
                templateApplied = !showEmpty;
            else
                problems_ << QStringLiteral("The template could not be applied: %1").arg(r.message());
        }
    }

    // Insert position.
    const int pos = std::clamp(drop.position > 0 ? drop.position : insertPosition(document_, drop.showSlot), 1,
                               document_.show.pane.count + 1);
    // Thumbnails are written into this folder by insertSlide, so it is made before the first copy.
    QDir().mkpath(scratch_.showThumbnails);

    Outcome outcome = Outcome::Added;
    int lastBankGroup = 0;
    int lastShowGroup = 0;
    int taken = 0;  // chosen slides taken into the records so far; the next lands at pos + taken
    // Takes the engine's copy of the next chosen slide into the records.
    const auto takeNext = [&]() -> Step {
        const int j = chosen[at(taken)];
        const int dest = pos + taken;
        const Step step = insertSlide(j, dest, false, hideLinkIcons);
        if (step == Step::Lost) return step;
        ++taken;

        // A bank group becomes one show group of the same colour over the slides added from it.
        const int bg = getBankGroup(document_, j);
        PaneModel& show = document_.show;
        // Example: bank slides 4 and 5, both of bank group 2, dropped at 7: slide 4 opens show
        // group {7,7} and slide 5 extends it to {7,8}. A slide from no bank group makes no group.
        if (bg >= 1 && bg == lastBankGroup && lastShowGroup > 0 &&
            show.groups[at(lastShowGroup)].lastSlide == dest - 1) {
            show.groups[at(lastShowGroup)].lastSlide = dest;
        } else if (bg >= 1) {
            lastBankGroup = bg;
            const int g = show.groupCount + 1;
            ensureGroupCapacity(show, g);
            show.groupCount = g;
            show.groups[at(g)] = GroupRecord{dest, dest, bankPane.groups[at(bg)].colour};
            lastShowGroup = g;
        }
        return Step::Ok;
    };

    // A single slide gets no please-wait window; one already up is reused.
    if (n > 1 && !busyShown()) showPleaseWait();
    // Invalidated so that the first cancelRequested brings the window up to date at once.
    shown_.invalidate();
    while (taken < n && outcome == Outcome::Added) {
        if (cancelRequested(taken + 1, n)) {
            outcome = Outcome::Cancelled;
            break;
        }
        // The run of slides that follow each other in the bank, at most one chunk of it.
        const int first = chosen[at(taken)];
        int len = 1;
        while (len < kCopyChunk && taken + len < n && chosen[at(taken + len)] == first + len) ++len;
        // pos + taken, because the slides taken before this run already sit at pos..pos+taken-1.
        const Step copied = copyRun(bank, first, len, pos + taken);
        if (copied == Step::Lost) return lost(drop);
        // A failed copy leaves the show presentation unchanged, so nothing of this run is taken.
        if (copied == Step::Failed) {
            outcome = Outcome::Failed;
            break;
        }
        for (int i = 0; i < len; ++i) {
            if (cancelRequested(taken + 1, n)) {
                outcome = Outcome::Cancelled;
                // The len - i copies not yet taken begin at pos + taken. takeNext is handed over
                // so that copies the engine will not delete still get records.
                if (dropUntaken(pos + taken, len - i, takeNext) == Step::Lost) return lost(drop);
                break;
            }
            if (takeNext() == Step::Lost) return lost(drop);
        }
    }

    // Intro slides carried along.
    if (outcome == Outcome::Added && document_.show.introCount == 0 && bankPane.introCount > 0) {
        const int intro = std::min(bankPane.introCount, bankCount);
        int added = 0;
        while (added < intro && outcome == Outcome::Added) {
            const int len = std::min(kCopyChunk, intro - added);
            const Step copied = copyRun(bank, added + 1, len, added + 1);
            if (copied == Step::Lost) return lost(drop);
            if (copied == Step::Failed) {
                outcome = Outcome::Failed;
                break;
            }
            for (int i = 0; i < len; ++i) {
                if (insertSlide(added + 1, added + 1, true, false) == Step::Lost) return lost(drop);
                ++added;
            }
        }
        // Counts only the intros actually taken, so a failed chunk leaves the count matching the
        // records.
        document_.show.introCount = added;
    }

    // Thumbnails made before the template no longer show the new look.
    if (templateApplied) host_.redoShowThumbnails();
    if (busyShown()) hidePleaseWait();

    // The stopping failure is shown as an error first; the warnings that did not stop the adding
    // follow.
    if (!failure_.isEmpty())
        showMessage(QStringLiteral("The slide could not be added to your custom presentation.") + kCr + kCr +
                        failure_,
                    QStringLiteral("ERROR"), MsgIcon::Critical, MsgButtons::Ok);
    reportProblems();

    host_.redrawShowCounter();
    // Clears the whole bank selection, the grabbed slide included, whatever the outcome.
    for (int i = 1; i <= bankCount && i < int(bankPane.selected.size()); ++i) bankPane.selected[at(i)] = false;
    finishDrop(drop);
    return outcome;
}

// With a single slide there is no window, so never a Cancel. updatePleaseWait returning 1 means
// Cancel.
bool ShowAssembler::cancelRequested(int k, int n) {
    if (n <= 1) return false;
    // A Cancel pressed while an engine call ran is already known; otherwise the window is
    // brought up to date (which also lets a waiting click through) about as often as the eye
    // follows a moving bar, not for every slide.
    constexpr qint64 kRepaintMs = 40;
    // Example: with kRepaintMs 40, calls 10 and 30 ms after the last update are skipped unless a
    // Cancel is already pending; a call at 45 ms updates.
    if (!pleaseWaitCancelled() && shown_.isValid() && shown_.elapsed() < kRepaintMs) return false;
    shown_.start();
    return updatePleaseWait(QStringLiteral("Adding slides to presentation..."),
                            QStringLiteral("Slide %1 of %2").arg(k).arg(n), k, n) == 1;
}

ShowAssembler::Step ShowAssembler::copyRun(const BankSide& bank, int first, int count, int dest) {
    const int before = document_.show.pane.count;
    // The last bank slide is first + count - 1: first 3 with count 3 copies slides 3..5.
    const auto copied = engine_.copySlides(bank.presentation, first, first + count - 1, show_, dest);
    if (copied.lost()) return Step::Lost;
    if (copied.ok()) return Step::Ok;
    failure_ = copied.message();
    // A failed copy must leave the show presentation as it was; should some copies have stayed
    // all the same, or should the engine not say, only the rebuild from the records brings the
    // two back into step.
    const auto now = engine_.slideCount(show_);
    // A slide count that cannot be read or has changed means the records and the engine may
    // disagree, so the failure becomes Lost and the rebuild sets them straight.
    if (!now.ok() || *now != before) return Step::Lost;
    return Step::Failed;
}

template <class TakeIn>
ShowAssembler::Step ShowAssembler::dropUntaken(int first, int count, TakeIn takeIn) {
    // Deletes from the last position back, so the positions still to delete do not move. Example:
    // first 10, count 4, with 13 and 12 deleted and 11 refused: slides 10 and 11 stay, are taken
    // in, and the message says 2.
    for (int s = first + count - 1; s >= first; --s) {
        const auto removed = engine_.deleteSlide(show_, s);
        if (removed.lost()) return Step::Lost;
        if (!removed.ok()) {
            problems_ << QStringLiteral("%1 slide(s) copied before Cancel could not be taken out again and stay in "
                                        "the presentation: %2")
                             .arg(s - first + 1)
                             .arg(removed.message());
            for (int t = first; t <= s; ++t)
                if (takeIn() == Step::Lost) return Step::Lost;
            return Step::Ok;
        }
    }
    return Step::Ok;
}

// Copies the bank record, then moves records and selections dest..count up by one, starting from
// the end so no record is overwritten before it is moved.
ShowAssembler::Step ShowAssembler::insertSlide(int bankIndex, int dest, bool intro, bool hideLink) {
    PaneModel& show = document_.show;
    const int count = show.pane.count;

    // The record.
    SlideRecord record = document_.bank.slides[at(bankIndex)];
    // The thumbnail name is chosen before the record exists, so the new slide's own entry takes no
    // part in the check.
    record.thumbnailPath = freeShowThumbnailPath(document_.show, scratch_, dest, intro);
    ensureSlideCapacity(show, count + 1);
    for (int i = count; i >= dest; --i) {
        show.slides[at(i + 1)] = show.slides[at(i)];
        show.selected[at(i + 1)] = show.selected[at(i)];
    }
    show.slides[at(dest)] = record;
    show.selected[at(dest)] = false;
    show.pane.count = count + 1;

    // Groups and the ending marker keep their slides.
    for (int g = 1; g <= show.groupCount && g < int(show.groups.size()); ++g) {
        GroupRecord& group = show.groups[at(g)];
        if (group.isEmpty()) continue;
        // Example: group {5,8} becomes {6,9} for dest 5 and {5,9} for dest 6; a group ending
        // before dest stays.
        if (group.firstSlide >= dest) {
            ++group.firstSlide;
            ++group.lastSlide;
        } else if (group.lastSlide >= dest) {
            ++group.lastSlide;
        }
    }
    // endingCount is handled as a show position: it moves up when the new slide lands at or in
    // front of it.
    if (show.endingCount > 0 && show.endingCount >= dest) ++show.endingCount;

    // The picture, of the slide as the show has it: without the link picture it does not link.
    if (pictures_.size() < at(count + 1)) pictures_.resize(at(count + 1));
    if (hideLink && hideLinkIcon(dest) == Step::Lost) {
        // Even on a lost engine an empty picture is inserted, keeping pictures aligned with the
        // records already shifted. A Failed hide goes on to the thumbnail.
        pictures_.insert(pictures_.begin() + dest, QImage());
        return Step::Lost;
    }
    const ShowThumbnail thumbnail =
        makeShowThumbnail(engine_, show_, dest, record.thumbnailPath, host_.showThumbnailSize());
    if (thumbnail.exported.lost()) {
        pictures_.insert(pictures_.begin() + dest, QImage());
        return Step::Lost;
    }
    // A missing thumbnail is reported, not fatal; whatever picture makeShowThumbnail returned is
    // still inserted.
    if (!thumbnail.made)
        problems_ << QStringLiteral("No thumbnail could be made of slide %1: %2")
                         .arg(dest)
                         .arg(thumbnail.exported.ok() ? QStringLiteral("the exported file cannot be read")
                                                      : thumbnail.exported.message());
    pictures_.insert(pictures_.begin() + dest, thumbnail.picture);
    return Step::Ok;
}

// Acts only on a slide with exactly two shapes whose second is a picture with a click action;
// anything else is left as it is and counts as Ok.
ShowAssembler::Step ShowAssembler::hideLinkIcon(int dest) {
    // A slide taken from a document, a workbook or a web page holds its content and, as shape 2,
    // the link picture that opens the source. Not linking hides that picture.
    const auto count = engine_.shapeCount(show_, dest);
    if (count.lost()) return Step::Lost;
    if (!count.ok()) {
        problems_ << QStringLiteral("The shapes of slide %1 could not be read: %2").arg(dest).arg(count.message());
        return Step::Failed;
    }
    if (*count != 2) return Step::Ok;
    const auto shape = engine_.shape(show_, dest, 2);
    if (shape.lost()) return Step::Lost;
    if (!shape.ok()) {
        problems_ << QStringLiteral("The shapes of slide %1 could not be read: %2").arg(dest).arg(shape.message());
        return Step::Failed;
    }
    if (shape->type != office::ShapeType::Picture || shape->click.kind == office::ClickKind::None) return Step::Ok;
    const auto hidden = engine_.setShapeVisible(show_, dest, 2, false);
    if (hidden.lost()) return Step::Lost;
    if (!hidden.ok()) {
        problems_ << QStringLiteral("The link picture of slide %1 could not be hidden: %2")
                         .arg(dest)
                         .arg(hidden.message());
        return Step::Failed;
    }
    return Step::Ok;
}

// All problems go into one warning, one per line, and the list is emptied so they are not shown
// again.
void ShowAssembler::reportProblems() {
    if (problems_.isEmpty()) return;
    showMessage(QStringLiteral("The slides were added, but not everything went right:") + kCr + kCr +
                    problems_.join(kCr),
                QStringLiteral("WARNING"), MsgIcon::Warning, MsgButtons::Ok);
    problems_.clear();
}

void ShowAssembler::finishDrop(DropState& drop) { finishDrop(host_, drop); }

// Static so that drop roads holding only the host share the same ending; it zeroes all three drag
// positions, as DropState requires after a completed drop.
void ShowAssembler::finishDrop(AssemblyHost& host, DropState& drop) {
    host.redrawAfterDrop();
    host.setBusy(false);
    host.enableControls(true);
    drop.dragSlot = 0;
    drop.showSlot = 0;
    drop.position = 0;
}

}  // namespace tv
