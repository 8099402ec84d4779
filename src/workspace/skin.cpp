/*
 * Builds, measures and loads the main window's skin pictures. designSkin draws every holder from
 * the art routines and passes each through gdi::asPicture. loadSkin then overwrites holders with
 * pictures decoded from files under the application folder, and keeps the drawn picture wherever
 * decoding fails. It then flattens the empty-slot picture. metrics reads the sizes of the frame,
 * logo and bar holders, so it reflects whichever pictures those holders hold at the time of the
 * call.
 */
#include "workspace/skin.h"

#include "core/picturecodec.h"
#include "workspace/skinart.h"

namespace tv::workspace {

SkinMetrics Skin::metrics() const {
    SkinMetrics m;
    // Only the nine frame pieces, the logo and the two bar ends are measured; the slide
    // background, padlocks and hot spots take no part in the metrics.
    for (size_t i = 0; i < interface.size(); ++i) m.pieces[i] = interface[i].size();
    m.logo = logo.size();
    m.bar0 = bar[0].size();
    m.bar1 = bar[1].size();
    return m;
}

Skin designSkin() {
    Skin s;
    for (int i = 0; i < 9; ++i) s.interface[size_t(i)] = gdi::asPicture(art::framePiece(i));
    s.bar[0] = gdi::asPicture(art::barLeft());
    s.bar[1] = gdi::asPicture(art::barRight());
    s.logo = gdi::asPicture(art::logo());
    s.slideBackground = gdi::asPicture(art::emptySlot());
    s.padlockOpen = gdi::asPicture(art::padlock(false));
    s.padlockClosed = gdi::asPicture(art::padlock(true));
    // The pagers: 14 and 15 page the show back and forward, 16 and 17 the bank.
    for (int state = 0; state < 4; ++state) {
        // For each of the four states, indices 14 and 16 take the backward key and 15 and 17 the
        // forward key; every other hot spot of a freshly made Skin keeps its default null image.
        for (const int i : {14, 16}) s.hotSpots[size_t(state)][size_t(i)] = gdi::asPicture(art::pagerButton(false, state));
        for (const int i : {15, 17}) s.hotSpots[size_t(state)][size_t(i)] = gdi::asPicture(art::pagerButton(true, state));
    }
    return s;
}

QString skinPieceFile(int index) {
    // The index is zero-padded to two decimal digits, so 3 gives "dat/i03.kvg" and 8 gives
    // "dat/i08.kvg".
    return QStringLiteral("dat/i%1.kvg").arg(index, 2, 10, QLatin1Char('0'));
}

namespace {

// Decodes one file into a holder; the holder is touched only when the picture loaded.
qint32 loadInto(const QString& path, QImage& holder) {
    QImage picture;
    const qint32 result = decodeGraphicFile(path, picture);
    if (result == 0) holder = gdi::asPicture(picture);
    return result;
}

}  // namespace

qint32 loadSkin(const QString& appPath, Skin& skin) {
    const QString base = appPath + QLatin1Char('/');
    qint32 pending = 0;
    // The path is the folder plus a slash plus the relative name, e.g. "<appPath>/dat/i04.kvg" for
    // the centre piece.
    for (int i = 0; i < 9; ++i) pending = loadInto(base + skinPieceFile(i), skin.interface[size_t(i)]);
    pending = loadInto(base + kSkinBarLeftFile, skin.bar[0]);
    pending = loadInto(base + kSkinBarRightFile, skin.bar[1]);
    pending = loadInto(base + kSkinLogoFile, skin.logo);
    // No file is read for the slide background; this step works on whatever picture the holder
    // already has, such as the one designSkin drew.
    evenOutSlideBackground(skin.slideBackground);
    return pending;
}

void evenOutSlideBackground(QImage& picture) {
    // A null picture is returned untouched, so a skin without an empty-slot picture passes through
    // unchanged.
    if (picture.isNull()) return;
    // The picture is brought into the drawing format before gdi::stretchBlt reads and writes it in
    // place.
    picture = gdi::asPicture(picture);
    gdi::stretchBlt(picture, 0, 0, picture.width(), picture.height(), picture, 0, 0, 5, 5);
}

}  // namespace tv::workspace
