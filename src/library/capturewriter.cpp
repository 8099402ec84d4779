/*
 * Builds capture slides through the office engine. addCaptureSlide does the slide work on an
 * already open presentation and leaves saving to its callers. appendCaptureSlide opens or creates
 * the target, has fill add the slide and save it, then closes the presentation whatever the
 * result. A new presentation gets its slide size before any slide is added.
 */
#include "library/capturewriter.h"

#include "core/pictureclaim.h"
#include "library/capturerules.h"

#include <QFileInfo>

namespace tv::capture {

using office::ClickAction;
using office::ClickKind;
using office::PresentationId;
using office::Result;

namespace {

Result<int> fill(office::OfficeEngine& engine, PresentationId p, const CaptureSlide& slide, bool created) {
    const Result<int> index = addCaptureSlide(engine, p, slide);
    // A failed slide is never saved, so an existing target file keeps its old content.
    if (!index) return index;
    office::SaveOptions options;
    options.format = office::SaveFormat::Ppt;
    options.embedTrueTypeFonts = slide.embedFonts;
    // A new presentation has no file yet, so it is saved under the target name with the options.
    // An opened one is saved in place by save(p), which takes no options.
    const Result<> saved = created ? engine.saveAs(p, slide.target, options) : engine.save(p);
    if (!saved) return Result<int>(saved);
    return index;
}

}  // namespace

Result<int> addCaptureSlide(office::OfficeEngine& engine, PresentationId p, const CaptureSlide& slide) {
    // Checked before the office reads them: the page as pictured (a web page, a document's page)
    // is placed like an imported picture, the link icon is the program's art.
    const std::pair<const QString*, qint64> bounds[] = {{&slide.picture, kPlacedPictureMaxPixels},
                                                         {&slide.linkIcon, kArtPictureMaxPixels}};
    for (const auto& [picture, bound] : bounds) {
        // The picture's header claim is checked against its bound before the engine reads the
        // file.
        if (!pictureFitsToPlace(*picture, bound))
            return Result<int>::failure(QStringLiteral("cannot read the picture %1").arg(*picture));
    }
    const Result<int> count = engine.slideCount(p);
    if (!count) return Result<int>(count);
    // The slide goes after the last one: with 4 slides it becomes slide 5, and 5 is what the
    // function returns.
    const int index = *count + 1;
    if (auto r = engine.addSlide(p, index, office::SlideLayout::Blank); !r) return Result<int>(r);
    const Result<QSizeF> size = engine.slideSize(p);
    if (!size) return Result<int>(size);
    // The page picture spans the whole slide from the top-left corner. The icon is added second,
    // at the same corner.
    const Result<int> page = engine.addPicture(p, index, slide.picture, QRectF(QPointF(0, 0), *size));
    if (!page) return Result<int>(page);
    const Result<int> icon = engine.addPicture(p, index, slide.linkIcon, QRectF(QPointF(0, 0), kLinkIconSize));
    if (!icon) return Result<int>(icon);
    // A click on the icon opens the source, and the same source is also stored in the slide tag.
    if (auto r = engine.setClickAction(p, index, *icon, ClickAction{ClickKind::Hyperlink, slide.source}); !r)
        return Result<int>(r);
    if (auto r = engine.setSlideTag(p, index, kLinkPathTag, slide.source); !r) return Result<int>(r);
    return index;
}

Result<int> appendCaptureSlide(office::OfficeEngine& engine, const CaptureSlide& slide) {
    if (slide.target.isEmpty()) return Result<int>::failure(QStringLiteral("no presentation to capture into"));
    for (const QString& picture : {slide.picture, slide.linkIcon}) {
        if (!QFileInfo(picture).isFile())
            return Result<int>::failure(QStringLiteral("the picture %1 is missing").arg(picture));
    }
    // Whether the target exists decides both add versus open here and saveAs versus save in fill.
    const bool created = !QFileInfo::exists(slide.target);
    Result<PresentationId> opened = created ? engine.add() : engine.open(slide.target);
    if (!opened) return Result<int>(opened);
    const PresentationId p = *opened;
    if (created) {
        if (auto r = engine.setSlideSize(p, office::kSlideSizeOnScreen); !r) {
            (void)engine.close(p);
            return Result<int>(r);
        }
    }
    const Result<int> result = fill(engine, p, slide, created);
    // The presentation is closed on every path after fill, even when fill failed. A fill failure
    // is reported in preference to a close failure.
    const Result<> closed = engine.close(p);
    if (!result) return result;
    if (!closed) return Result<int>(closed);
    return result;
}

}  // namespace tv::capture
