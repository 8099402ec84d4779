/*
 * Rebuilds the show after the engine was lost. It walks the old records in show order and copies
 * each slide from the source its record names into the new show presentation, each copy going to
 * the next free position. openSource opens each source read-only; a custom presentation file is
 * first decoded into one scratch file. An OpenSource holds, for one run of records from the same
 * source, that source's slide count and file time, plus its names and notes once they are first
 * needed. stillHolds uses it to judge each record before the copy. After the walk, the kept flags
 * trim the records and fresh thumbnails refill the pictures. lostMessage and report turn the
 * outcome into messages, and missingText groups the reasons.
 */
#include "powerpoint/showrebuilder.h"

#include "core/fileutil.h"
#include "document/kvp_file.h"
#include "document/saverules.h"
#include "document/showrecords.h"
#include "powerpoint/showthumbnail.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace tv {

// The engine, document, picture list and UI are held by reference, so they must outlive the
// rebuilder; the scratch paths and show size are held by value.
ShowRebuilder::ShowRebuilder(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& pictures,
                             ScratchPaths scratch, QSize showSize, DocumentUi& ui)
    : engine_(engine),
      document_(document),
      pictures_(pictures),
      scratch_(std::move(scratch)),
      showSize_(showSize),
      ui_(ui) {}

// Sets `lost` only when the engine went. A custom presentation file that cannot be read, has no
// record block or cannot be written out returns a null id and leaves `lost` untouched.
office::PresentationId ShowRebuilder::openSource(const QString& path, bool& lost) {
    QString file = path;
    if (isKvpName(path)) {
        // The slides of a custom presentation file live in its embedded presentation.
        qint32 error = 0;
        const QByteArray bytes = readWholeFile(path, error);
        if (error) return {};
        const auto block = parseRecordBlock(bytes);
        if (!block) return {};
        // Every custom presentation source is written to this one scratch name, each overwriting
        // the last. rebuild closes the previous source before opening the next, and removes the
        // file once at the end.
        file = scratch_.file(QStringLiteral("tmprebuild.bmp"));
        if (writeFileAtomically(file, unscramblePresentation(bytes, block->blockLength)) != 0) return {};
    }
    office::OpenOptions options;
    options.readOnly = true;
    const auto opened = engine_.open(file, options);
    if (opened.lost()) lost = true;
    return opened.ok() ? *opened : office::PresentationId{};
}

bool ShowRebuilder::stillHolds(OpenSource& source, const SlideRecord& r, bool& lost) {
    // An index outside 1..count cannot name a slide in this source, whatever its time or texts
    // say.
    if (r.slideIndex < 1 || r.slideIndex > source.count) return false;
    // Not written since the record was made: the index still gives the slide.
    if ((r.sourceTimeHigh || r.sourceTimeLow) && source.stamp &&
        *source.stamp == FileStamp{r.sourceTimeLow, r.sourceTimeHigh})
        return true;
    // Written since: the slide at the index must be the record's, by its name and notes. A record
    // that knows neither cannot tell, and goes by its index.
    if (r.slideName.isEmpty() && r.notes.isEmpty()) return true;
    // Names and notes are read once per opened source and reused for later records of the same
    // run. A failed read marks the whole source unreadable, so the run's remaining records are
    // reported as CannotOpen rather than NotThere.
    if (!source.texts) {
        const office::Result<QList<office::SlideNameAndNotes>> texts = engine_.slideNamesAndNotes(source.presentation);
        if (texts.lost()) lost = true;
        if (!texts.ok()) {
            source.unreadable = true;
            return false;
        }
        source.texts = *texts;
    }
    // The list read may hold fewer entries than the count, so the index is checked against it
    // again before use.
    if (r.slideIndex > source.texts->size()) return false;
    const office::SlideNameAndNotes& there = (*source.texts)[r.slideIndex - 1];
    return there.name == r.slideName && there.notes == r.notes;
}

ShowRebuilder::Result ShowRebuilder::rebuild(office::PresentationId show) {
    Result result;
    PaneModel& pane = document_.show;
    // Element 0 of the slide array is unused, so at most size()-1 records exist. For example, a
    // pane count of 12 with 10 elements walks slides 1 to 9.
    const int count = std::min<int>(pane.pane.count, int(pane.slides.size()) - 1);
    // Indexed 1..count like the records; element 0 is unused.
    std::vector<bool> kept(std::size_t(count) + 1, false);
    QString lastPath;
    OpenSource open;
    office::PresentationId& source = open.presentation;
    int copied = 0;
    ui_.showPleaseWait();
    for (int i = 1; i <= count && !result.lost; ++i) {
        ui_.updatePleaseWait(QStringLiteral("Rebuilding presentation..."), QStringLiteral("Slide %1 of %2").arg(i).arg(count),
                             i, count);
        const SlideRecord& r = pane.slides[std::size_t(i)];
        // Each run of slides from one source opens it once; a source that failed is not tried
        // again for the slides that follow it.
        if (i == 1 || r.sourcePath != lastPath) {
            if (source) (void)engine_.close(source);
            open = OpenSource{};
            // The time first: what the file holds is judged as it is now.
            open.stamp = getFileTimeLocal(r.sourcePath);
            source = openSource(r.sourcePath, result.lost);
            lastPath = r.sourcePath;
            if (source) {
                const office::Result<int> n = engine_.slideCount(source);
                if (n.lost()) result.lost = true;
                // A failed count leaves count 0 and marks the source unreadable, so every slide of
                // the run is reported as CannotOpen.
                open.count = n.valueOr(0);
                open.unreadable = !n.ok();
            }
        }
        // A loss during the open or the count stops the walk before this record is judged.
        if (result.lost) break;
        if (!source || open.unreadable) {
            result.missing.push_back({i, r.sourcePath, Why::CannotOpen});
            continue;
        }
        const bool holds = stillHolds(open, r, result.lost);
        if (result.lost) break;
        if (!holds) {
            result.missing.push_back({i, r.sourcePath, open.unreadable ? Why::CannotOpen : Why::NotThere});
            continue;
        }
        // Each copy goes to the position after the slides already copied, so gaps close up. If old
        // slide 2 fails, old slide 3 lands at position 2.
        const auto done = engine_.copySlides(source, r.slideIndex, r.slideIndex, show, copied + 1);
        if (done.lost()) result.lost = true;
        if (!done.ok()) {
            result.missing.push_back({i, r.sourcePath, Why::CopyFailed});
            continue;
        }
        kept[std::size_t(i)] = true;
        ++copied;
    }
    // After a loss the engine is not asked to close the source.
    if (source && !result.lost) (void)engine_.close(source);
    // The scratch copy is removed whether or not any custom presentation file was decoded in this
    // run.
    QFile::remove(scratch_.file(QStringLiteral("tmprebuild.bmp")));

    // A loss discards all progress: every slide counts as left out and no reasons are kept, so the
    // report gives only its general text.
    if (result.lost) {
        kept.assign(kept.size(), false);
        result.missing.clear();
    }
    for (int i = 1; i <= count; ++i)
        if (!kept[std::size_t(i)]) result.leftOut.push_back(i);
    // The pictures follow the records.
    std::vector<QImage> pictures(1);
    // One empty picture is reserved after element 0 for each kept slide; the thumbnail pass below
    // fills them in.
    for (int i = 1; i <= count; ++i)
        if (kept[std::size_t(i)]) pictures.push_back(QImage());
    // keepShowSlides is handed the kept flags, and its return is taken as the number of slides the
    // show now holds. The header's intro and ending counts are then copied from the pane.
    result.rebuilt = keepShowSlides(pane, kept);
    document_.presentationHeader.introCount = pane.introCount;
    document_.presentationHeader.endingCount = pane.endingCount;
    // Selections and the page offset are reset, since the old positions no longer match the
    // rebuilt slides.
    for (int i = 1; i < int(pane.selected.size()); ++i) pane.selected[std::size_t(i)] = false;
    pane.pane.offset = 0;

    // Fresh thumbnails of the rebuilt slides, numbered from 1 in show order.
    for (int i = 1; i <= result.rebuilt && !result.lost; ++i) {
        // A true return from updatePleaseWait ends the thumbnail pass early. The slides stay
        // rebuilt, and the pictures not reached stay empty.
        if (ui_.updatePleaseWait(QStringLiteral("Updating thumbnails..."),
                                 QStringLiteral("Slide %1 of %2").arg(i).arg(result.rebuilt), i, result.rebuilt))
            break;
        SlideRecord& r = pane.slides[std::size_t(i)];
        // The path comes from the slide's new position i, and is set on the record before the
        // export.
        r.thumbnailPath = scratch_.showThumbnail(i);
        const ShowThumbnail thumbnail = makeShowThumbnail(engine_, show, i, r.thumbnailPath, showSize_);
        // Only a lost engine stops the pass here. It sets result.lost, and the pictures already
        // made are kept.
        if (thumbnail.exported.lost()) {
            result.lost = true;
            break;
        }
        pictures[std::size_t(i)] = thumbnail.picture;
    }
    pictures_ = std::move(pictures);
    // The wait dialog is hidden only if it is still shown.
    if (ui_.busyShown()) ui_.hidePleaseWait();
    return result;
}

// Both messages are critical. With no slides there is nothing to recover, and the text only offers
// to reopen the office. Otherwise the opening sentence depends on whether a save was cut short,
// and the recovery question that follows is the same.
ShowRebuilder::Report ShowRebuilder::lostMessage(int showCount, bool whileSaving) {
    const QString office = office::officeProgramName();
    if (showCount < 1)
        return {QStringLiteral("LOST CONNECTION WITH ") + office.toUpper(),
                QStringLiteral("Lost connection with %1. This could be because it has been closed down.\r\r"
                               "Click 'OK' to re-open %1.")
                    .arg(office),
                true};
    const QString what =
        whileSaving ? QStringLiteral("Your presentation was not saved: %1 stopped while saving it, and no file was "
                                     "changed.")
                          .arg(office)
                    : QStringLiteral("Lost connection with your custom presentation.\rThis could be because %1 has "
                                     "been closed down.")
                          .arg(office);
    return {QStringLiteral("CUSTOM PRESENTATION FAILED"),
            what + QStringLiteral("\r\rWould you like to attempt to recover your custom presentation?\r\r"
                                  "Yes rebuilds it from the presentations its slides were taken from; No clears "
                                  "the show."),
            true};
}

namespace {

// Which slides were left out and why, one line for each source and reason, with what became of
// them: "" when the rebuild knows no reasons.
QString missingText(const std::vector<ShowRebuilder::Missing>& missing, int rebuilt) {
    // Reasons are grouped by source and reason in the order first met, and the slide numbers keep
    // the order of `missing`. For example, {2,a,NotThere}, {5,a,NotThere}, {3,b,CannotOpen} gives
    // "Slides 2, 5: a no longer holds them", then "Slide 3: b is missing or cannot be opened".
    if (missing.empty()) return {};
    QStringList lines;
    std::vector<std::pair<std::pair<QString, ShowRebuilder::Why>, QStringList>> groups;
    for (const ShowRebuilder::Missing& m : missing) {
        const auto key = std::pair(m.source, m.why);
        // A linear search keeps the groups in the order they were first met.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (it == groups.end()) it = groups.insert(groups.end(), {key, {}});
        it->second << QString::number(m.slide);
    }
    for (const auto& [key, slides] : groups) {
        // A record with no source path shows as "(no file)"; other paths use the platform's
        // separators.
        const QString file = key.first.isEmpty() ? QStringLiteral("(no file)") : QDir::toNativeSeparators(key.first);
        const bool one = slides.size() == 1;
        QString why;
        switch (key.second) {
        case ShowRebuilder::Why::CannotOpen: why = QStringLiteral("%1 is missing or cannot be opened"); break;
        case ShowRebuilder::Why::NotThere:
            why = one ? QStringLiteral("%1 no longer holds it") : QStringLiteral("%1 no longer holds them");
            break;
        case ShowRebuilder::Why::CopyFailed:
            why = one ? QStringLiteral("it could not be copied from %1") : QStringLiteral("they could not be copied from %1");
            break;
        }
        lines << (one ? QStringLiteral("Slide %1: ") : QStringLiteral("Slides %1: ")).arg(slides.join(QStringLiteral(", "))) +
                     why.arg(file);
    }
    // The closing line depends only on whether any slide was rebuilt.
    const QString done = rebuilt > 0 ? QStringLiteral("They were left out: the show holds the other %1 slides, in their "
                                                      "order, and no other slide was put in their places.")
                                           .arg(rebuilt)
                                     : QStringLiteral("The show was cleared.");
    return lines.join(QLatin1Char('\r')) + QStringLiteral("\r\r") + done;
}

}  // namespace

// Chooses one of three messages. If nothing was rebuilt, the message is critical and adds the
// reasons when known. If everything was rebuilt, it says so. Otherwise it is a partial rebuild
// that lists the old numbers from leftOut, then the reasons. After a loss `missing` is empty, so
// no reasons are appended.
ShowRebuilder::Report ShowRebuilder::report(const Result& result) {
    const QString why = missingText(result.missing, result.rebuilt);
    if (result.rebuilt == 0)
        return {QStringLiteral("CUSTOM PRESENTATION NOT REBUILT"),
                QStringLiteral("Could not rebuild custom presentation.\r\r"
                               "This could be because the original location of the slides have been removed.") +
                    (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
                true};
    if (result.leftOut.empty())
        return {QStringLiteral("CUSTOM PRESENTATION REBUILT"),
                QStringLiteral("Custom presentation has been rebuilt.\r\r"
                               "Please note, the template may have been lost affecting the appearance of your slides."),
                false};
    QStringList numbers;
    for (int i : result.leftOut) numbers << QString::number(i);
    return {QStringLiteral("CUSTOM PRESENTATION PARTIALLY REBUILT"),
            QStringLiteral("Custom presentation has been partially rebuilt - some slides could not be found.\r\r"
                           "Also, the template may have been lost affecting the appearance of your slides.\r\r"
                           "Slides not rebuilt: ") +
                numbers.join(QStringLiteral(", ")) + (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
            false};
}

}  // namespace tv
