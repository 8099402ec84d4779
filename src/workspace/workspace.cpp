#include "workspace/workspace.h"

#include "core/numeric.h"
#include "workspace/background.h"
#include "workspace/caption.h"
#include "workspace/counters.h"
#include "workspace/hotspots.h"
#include "workspace/paging.h"

#include <algorithm>
#include <limits>

namespace tv::workspace {

WorkspaceHost::~WorkspaceHost() = default;

namespace {

WorkspaceHost& idleHost() {
    static NoWindowHost host;
    return host;
}

int px(double v) { return clampToInt(v); }

qint16 toInt16(double v) {
    return qint16(std::clamp<double>(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

}  // namespace

QRect panelPixels(const PanelRect& r) {
    return QRect(px(r.left), px(r.top), px(r.width), px(r.height));
}

Workspace::Workspace(WorkspaceHost* host) : skin(designSkin()), host_(host ? host : &idleHost()) {
    for (gdi::Surface* s : {&picMain, &picOffscreen, &picBackground, &picClear, &formSurface})
        s->backColour = kWindowBackColour;
    bankSlotRects.resize(size_t(slotCapacity) + 1);
    showSlotRects.resize(size_t(slotCapacity) + 1);
    initialHotSpotStates(*this);
}

void Workspace::setHost(WorkspaceHost* host) { host_ = host ? host : &idleHost(); }

qint32 Workspace::loadSkin(const QString& appPath) { return tv::workspace::loadSkin(appPath, skin); }

void Workspace::clearReleasedKeys() {
    if (!host_->keyDownOrPressed(ModifierKey::Shift)) shiftDown = false;
    if (!host_->keyDownOrPressed(ModifierKey::Ctrl)) ctrlDown = false;
    if (!host_->keyDownOrPressed(ModifierKey::Esc)) escDown = false;
}

bool Workspace::keepPaneOnRowBoundary(Pane pane, qint16 rows, qint16 cols) {
    if (cols <= 0) return true;
    const PaneScroll scroll = host_->paneScroll(pane);
    const std::optional<qint16> offset = keepOnRowBoundary(scroll.offset, scroll.count, rows, cols);
    if (!offset) return false;
    if (*offset != scroll.offset) host_->setPaneOffset(pane, *offset);
    return true;
}

bool Workspace::redrawBackground(double width, double height) { return compose(width, height, false); }

bool Workspace::compose(double width, double height, bool backgroundFollows) {
    clearReleasedKeys();

    // The three pictures take the size. The composition is cleared; the clean copy keeps what it
    // had unless the full repaint is about to replace it whole anyway; the scratch picture is
    // painted by whoever uses it.
    const int w = px(width), h = px(height);
    picOffscreen.resizeCleared(w, h);
    if (!backgroundFollows) picBackground.resize(w, h);
    picClear.resizeScratch(w, h);

    layout_ = windowLayout(width, height, skin.metrics(), centreMode);
    setPanels(layout_.panels);
    buttonRects[kBankCounterHotSpot] = bankCounterRect(layout_);
    buttonRects[kShowCounterHotSpot] = showCounterRect(layout_);

    drawWindowFrame(picOffscreen.image, skin, layout_.growth);
    host_->pumpEvents();
    host_->placeControls(layout_.controls);

    drawBar(picOffscreen.image, skin, layout_);
    drawLogoStrip(picOffscreen.image, skin, layout_);
    keepTextGrounds();
    picOffscreen.text.colour = 0x00ffffff;
    picOffscreen.text.bold = false;

    if (host_->findPlayingShowWindow() == 2) {
        // The played copy runs on a second monitor: the console redraws its preview, only the
        // show is drawn and no scroll position moves.
        host_->resetConsolePreview();
        drawShowPreview();
        host_->drawShow(picOffscreen);
        placePagerButtons(*this);
        updatePagerButtons(*this);
        if (host_->paneScroll(Pane::Show).count > 0) redrawPaneControls(*this, Pane::Show, picOffscreen);
    } else {
        if (!keepPaneOnRowBoundary(Pane::Bank, bankRows, bankCols)) return false;
        host_->drawBank(picOffscreen);
        if (!keepPaneOnRowBoundary(Pane::Show, showRows, showCols)) return false;
        host_->drawShow(picOffscreen);
        // The counters of the panes that hold slides come with every composition, so that a page
        // shows its place from the first drawing on, not only after the first paging.
        placePagerButtons(*this);
        updatePagerButtons(*this);
        if (host_->paneScroll(Pane::Bank).count > 0) redrawPaneControls(*this, Pane::Bank, picOffscreen);
        if (host_->paneScroll(Pane::Show).count > 0) redrawPaneControls(*this, Pane::Show, picOffscreen);
    }

    drawPanelTitle(picOffscreen, picFrame.image, kBankTitle, layout_.bankTitle);
    drawPanelTitle(picOffscreen, picFrame.image, kShowTitle, layout_.showTitle);
    picOffscreen.text.colour = 0x00ffffff;
    host_->placeMessageLabel(mainSize_);
    return true;
}

void Workspace::keepTextGrounds() {
    // Only the texts' rectangles are copied: the rest of picFrame is never read. It grows with
    // the window and never shrinks, so that a resize allocates nothing for it.
    if (picOffscreen.width() > picFrame.width() || picOffscreen.height() > picFrame.height())
        picFrame.resizeScratch(std::max(picOffscreen.width(), picFrame.width()),
                               std::max(picOffscreen.height(), picFrame.height()));
    for (const gdi::Rect& r : {layout_.bankTitle, layout_.showTitle, bankCaptionRect(*this)})
        if (r.width() > 0 && r.height() > 0)
            gdi::bitBlt(picFrame.image, r.left, r.top, r.width(), r.height(), picOffscreen.image, r.left, r.top);
}

void Workspace::copyWhole(gdi::Surface& dst, const gdi::Surface& src, QSize size) {
    if (dst.image.size() != size && src.image.size() == size) {
        // A new size: share the composed picture rather than allocate another one now; the
        // first drawing on either of them gives it its own pixels.
        dst.image = src.image;
        return;
    }
    // The same size: copy into the picture's own pixels, so that later partial redraws find
    // them ready.
    if (dst.image.size() != size) dst.resize(size.width(), size.height());
    gdi::bitBlt(dst.image, 0, 0, size.width(), size.height(), src.image, 0, 0);
}

bool Workspace::redrawScreen() {
    quickPreviewShown = false;
    if (savedMainWidth < 10 || savedMainHeight < 10) return true;

    // picMain takes the saved size; its pixels arrive whole with the copy at the end, so nothing
    // is spent resizing the old ones.
    mainSize_ = QSize(savedMainWidth, savedMainHeight);
    if (!compose(mainSize_.width(), mainSize_.height(), true)) return false;
    host_->showScrollBars();
    updateShowButtons(*this, host_->paneScroll(Pane::Show).count);
    host_->pumpEvents();

    // The size read afresh: an event run by the pump may have repainted at another size.
    copyWhole(picBackground, picOffscreen, mainSize_);
    copyWhole(picMain, picOffscreen, mainSize_);
    host_->mainPictureChanged(QRect(QPoint(0, 0), mainSize_));
    return true;
}

void Workspace::picMainPaint(int clientRight, int clientBottom, double toolbarHeight) {
    resetHover = true;
    if (mouseIsDown) return;
    savedMainWidth = toInt16(clientRight);
    savedMainHeight = toInt16(double(roundHalfEven(clientBottom - toolbarHeight)));
    if (!firstActivation) redrawScreen();
}

void Workspace::resizeAndRedraw(QSize mainPicture) {
    savedMainWidth = toInt16(mainPicture.width());
    savedMainHeight = toInt16(mainPicture.height());
    redrawScreen();
}

void Workspace::redrawShowBackground(gdi::Surface& target, double width, double height) {
    clearReleasedKeys();

    const FrameGrowth g = frameGrowth(width, height, skin.metrics());
    setPanels(tv::workspace::panelRects(g));

    drawShowFrame(target.image, skin, g);

    const QRect show = panelPixels(panelRects[kShowPanel]);
    gdi::bitBlt(picOffscreen.image, show.x(), show.y(), show.width(), show.height(), target.image, show.x(), show.y());

    // The title lies above the panel: it is drawn again onto its ground and carried with it.
    const gdi::Rect t = drawPanelTitle(picOffscreen, picFrame.image, kShowTitle, showTitleRect(g, skin.metrics()));
    const QRect title(t.left, t.top, t.width(), t.height());

    for (gdi::Surface* s : {&picMain, &picBackground})
        for (const QRect& r : {show, title})
            if (!r.isEmpty()) gdi::bitBlt(s->image, r.x(), r.y(), r.width(), r.height(), picOffscreen.image, r.x(), r.y());
    host_->mainPictureChanged(title.isEmpty() ? show : show | title);
}

void Workspace::setPanels(const std::array<PanelRect, 4>& rects) {
    panelRects[kLibraryPanel] = rects[kLibraryPanel];
    panelRects[kBankPanel] = rects[kBankPanel];
    panelRects[kShowPanel] = rects[kShowPanel];
}

void Workspace::ensureSlotCapacity(qint16 needed) {
    if (needed <= slotCapacity && bankSlotRects.size() > size_t(slotCapacity) &&
        showSlotRects.size() > size_t(slotCapacity))
        return;
    // Growing keeps the slots already laid out: the other pane's hit tests and drag read them
    // until that pane is drawn again.
    slotCapacity = std::max(slotCapacity, needed);
    bankSlotRects.resize(size_t(slotCapacity) + 1);
    showSlotRects.resize(size_t(slotCapacity) + 1);
}

void Workspace::redrawBankCounter() { drawCounter(CounterPane::Bank, picOffscreen); }

void Workspace::redrawShowCounter() { drawCounter(CounterPane::Show, picOffscreen); }

void Workspace::drawCounter(CounterPane which, gdi::Surface& target) {
    const bool bank = which == CounterPane::Bank;
    const PaneScroll scroll = host_->paneScroll(bank ? Pane::Bank : Pane::Show);
    const int perPage = bank ? int(qint16(bankCols * bankRows)) : int(qint16(showCols * showRows));
    const std::optional<QString> text = pageCounterText(scroll.offset, scroll.count, perPage);
    if (!text) return;
    drawPageCounter(target.image, target.text, buttonRects[bank ? kBankCounterHotSpot : kShowCounterHotSpot],
                    skin.interface[0], *text);
}

void Workspace::redrawBankBackground(gdi::Surface& target, double width, double height) {
    clearReleasedKeys();

    const FrameGrowth g = frameGrowth(width, height, skin.metrics());
    setPanels(tv::workspace::panelRects(g));
    target.resizeScratch(std::max(target.width(), int(g.W)), std::max(target.height(), px(height)));
    drawBankFrame(target.image, skin, g);

    // The bank panel, and the caption's line over it: the caption is drawn again with the grid,
    // onto a clean background (its antialiased text drawn over itself would darken).
    const QRect bank = panelPixels(panelRects[kBankPanel]);
    const gdi::Rect c = bankCaptionRect(*this);
    const QRect caption(c.left, c.top, c.right - c.left, c.bottom - c.top);
    for (gdi::Surface* s : {&picMain, &picOffscreen, &picBackground})
        for (const QRect& r : {bank, caption})
            gdi::bitBlt(s->image, r.x(), r.y(), r.width(), r.height(), target.image, r.x(), r.y());
    host_->mainPictureChanged(bank | caption);
}

void Workspace::redrawMediaPPTBackground(const QString& currentDocType) {
    const PanelRect& r = panelRects[kLibraryPanel];
    const gdi::Rect frame{px(double(r.left - 7.0f)), px(double(r.top - 5.0f)), px(double(r.left + r.width + 5.0f)),
                          px(double(r.top + r.height + 5.0f))};
    gdi::rectangle(picOffscreen.image, frame, {gdi::Pen::Style::Solid, 1, 0},
                   {gdi::Brush::Style::Solid, documentTypeColour(currentDocType)});
}

void Workspace::copyBuffers(const QString& pane) {
    const auto copyPanel = [&](int index) {
        const QRect r = panelPixels(panelRects[size_t(index)]);
        gdi::bitBlt(picBackground.image, r.x(), r.y(), r.width(), r.height(), picMain.image, r.x(), r.y());
        gdi::bitBlt(picOffscreen.image, r.x(), r.y(), r.width(), r.height(), picMain.image, r.x(), r.y());
    };
    if (pane == QLatin1String("bank")) copyPanel(kBankPanel);
    if (pane == QLatin1String("show")) copyPanel(kShowPanel);
}

void Workspace::clearBank() {
    formSurface.resize(mainSize_.width(), mainSize_.height());
    const int n = int(qint16(bankCols * bankRows));
    for (int i = 1; i <= n && size_t(i) < bankSlotRects.size(); ++i) {
        const SlotRect& r = bankSlotRects[size_t(i)];
        gdi::bitBlt(formSurface.image, r.x, r.y, r.width, r.height, skin.slideBackground, 0, 0);
    }
}

}  // namespace tv::workspace
