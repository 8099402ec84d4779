#include "library/pictureimport.h"

#include "core/fileutil.h"

#include "powerpoint/pictureslides.h"
#include "ui/pleasewait.h"

#include <QFileInfo>

namespace tv {

PictureImportResult importPictures(office::OfficeEngine& engine, const QString& target, const QStringList& pictures,
                                   bool embedFonts, const std::function<bool()>& cancelled) {
    PictureImportResult out;
    showPleaseWait();
    office::SaveOptions options;
    options.embedTrueTypeFonts = embedFonts;

    office::PresentationId p;
    bool fresh = false;
    if (QFileInfo::exists(target)) {
        const auto opened = engine.open(target);
        if (!opened.ok()) {
            out.engineLost = opened.lost();
            if (busyShown()) hidePleaseWait();
            return out;
        }
        p = opened.value();
    } else {
        const auto added = engine.add();
        if (!added.ok()) {
            out.engineLost = added.lost();
            if (busyShown()) hidePleaseWait();
            return out;
        }
        p = added.value();
        fresh = true;
        (void)engine.setSlideSize(p, office::kSlideSizeOnScreen);
    }
    (void)engine.setMasterBackground(p, Qt::black);

    const int m = int(pictures.size());
    for (int k = 1; k <= m; ++k) {
        if (k > 1 && cancelled && cancelled()) {
            out.stopped = true;
            break;
        }
        if (m > 1)
            updatePleaseWait(QStringLiteral("Please wait... importing pictures"),
                             QStringLiteral("Picture %1 of %2").arg(k).arg(m), k, m);
        const office::Result<> r = importPicture(engine, p, pictures[k - 1]);
        if (r.lost()) {
            out.engineLost = true;
            break;
        }
        if (r.ok()) ++out.placed;
        else ++out.failed;
    }

    if (!out.engineLost) {
        const office::Result<> saved = fresh ? engine.saveAs(p, target, options) : engine.save(p);
        out.saved = saved.ok();
        if (!saved.ok() && !saved.lost()) out.saveError = saveFailureOf(target, saved.errorNumber());
        out.engineLost = saved.lost();
        (void)engine.close(p);
    }
    if (busyShown()) hidePleaseWait();
    return out;
}

}  // namespace tv
