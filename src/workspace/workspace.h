#pragma once
// The main window's picture: the skin, the layout and the three full-window pictures it is drawn
// into, with the full repaint, the show panel's own redraw, the buffer copies and the controls
// gate.
//
//   picOffscreen   every image is composed here first
//   picBackground  a clean copy of the last full composition, which partial redraws restore from
//   picMain        what the window shows (the widget paints this picture, nothing else)
//   picClear       a scratch picture of the same size for panel redraws
//
// Whatever the drawing needs of the rest of the program (the grids, the scroll bars and the tree,
// the key state, the document's scroll positions) it asks of a WorkspaceHost, which the main
// window implements and tests fake.
#include "workspace/gdi.h"
#include "workspace/layout.h"
#include "workspace/skin.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace tv::workspace {

enum class ModifierKey { Shift, Ctrl, Esc };
enum class CounterPane;  // counters.h
enum class Pane { Bank, Show };
struct ShowCommands;  // showgrid.h

// What a pane's scroll position rule reads of the document's pane state.
struct PaneScroll {
    qint16 offset = 0;  // slides scrolled past
    qint16 count = 0;   // slides in the pane
};

// The pointer shapes the workspace asks of its window.
inline constexpr int kDefaultPointer = 0;
inline constexpr int kNoDropPointer = 12;  // a release here drops nothing
inline constexpr int kSlotPointer = 99;    // over a slide, or where a release adds or moves

// What the workspace asks of the window it is drawn in. Every hook is the window's to provide:
// there are no defaults, so a hook the window forgets is a compile error, not a silent no-op.
class WorkspaceHost {
public:
    virtual ~WorkspaceHost();

    // Whether the key is down now or was pressed since the last query (a key that is up and was
    // not pressed gives false, which clears its flag).
    virtual bool keyDownOrPressed(ModifierKey key) = 0;
    // Lets pending events run once.
    virtual void pumpEvents() = 0;
    // The slide show window of the copy of the show being played: 2 when it runs and there are
    // two monitors or more, 1 when not, 0 when there are no top-level windows at all.
    virtual int findPlayingShowWindow() = 0;
    // The presenter console is to redraw its preview (its last drawn slide becomes 0).
    virtual void resetConsolePreview() = 0;
    // The library tree, its helper pictures and the two scroll bars go where the layout says.
    virtual void placeControls(const ControlPlacement& placement) = 0;
    // The message label is to be centred on a main picture of this size.
    virtual void placeMessageLabel(QSize mainPicture) = 0;
    // The bank and show grids drawn into a picture.
    virtual void drawBank(gdi::Surface& target) = 0;
    virtual void drawShow(gdi::Surface& target) = 0;
    // A full repaint shows both scroll bars again.
    virtual void showScrollBars() = 0;
    // The document's scroll position and slide count of a pane, and a new scroll position.
    virtual PaneScroll paneScroll(Pane pane) = 0;
    virtual void setPaneOffset(Pane pane, qint16 offset) = 0;
    // picMain changed in that area: the widget is to show it.
    virtual void mainPictureChanged(const QRect& area) = 0;
    // After every bank layout: the bank's scroll bar follows the new grid.
    virtual void updateBankScroll() = 0;
    // After every bank drawing: "Select None" and "View Notes" are offered while any slide of the
    // bank or the show is selected, "Select All Library Slides" while the bank has slides.
    virtual void bankCommandsChanged(bool anySelected, bool bankHasSlides) = 0;
    // After every show layout: the show's scroll bar follows the new grid.
    virtual void updateShowScroll() = 0;
    // After every show drawing: which of the show's menu items and toolbar buttons are offered.
    virtual void showCommandsChanged(const ShowCommands& commands) = 0;

    // ---- what the mouse on the main picture asks of the window (picturemouse.h) ----------------
    // The current screen images of the library tree and the two scroll bars into picOffscreen,
    // then picBackground, at their places (a press takes them, before anything else).
    virtual void snapshotChildWindows() = 0;
    // The same images renewed into picMain, picOffscreen and picBackground (a move after a tree or
    // scroll bar event, while no button is down).
    virtual void renewChildSnapshots() = 0;
    // The library tree and both scroll bars hidden while a drag of slides is armed, shown again
    // by every release. Hidden, each one's picture from the press stands in its place on picMain.
    virtual void setChildWindowsVisible(bool visible) = 0;
    // A press on the main picture ends a press that was held on the library tree (its flag is
    // cleared and the tree refreshed); nothing when there was none.
    virtual void endTreePress() = 0;
    // The slide pop-up menu for the slide in visible slot `slot` of pane `source` ("bank" or
    // "show"), opened at the pointer; returns when the menu has closed.
    virtual void openSlidePopup(const QString& source, int slot, double x, double y) = 0;
    // The window's pointer: one of the k...Pointer shapes above.
    virtual void setPointerShape(int shape) = 0;
    // The document list redraws its pointer-over highlight.
    virtual void highlightDocumentList() = 0;
    // A pending half-second paging wait ends at once.
    virtual void endPagingWait() = 0;
    // The drop: the dragged slides go into the show at drag.showSlot (copied from the bank or
    // moved within the show, as drag.dragSource says). A drop that completes clears
    // drag.dragSlot and drag.showSlot.
    virtual void addToPresentation(double x, double y) = 0;
    // The Groups menu is offered exactly when a show slide is selected.
    virtual void groupsMenuChanged(bool enabled) = 0;
};

// A drag on the main picture, kept by the mouse handlers and read by the grid drawings.
struct DragState {
    bool dragging = false;  // armed by a press, until the release
    QString dragSource;     // "bank", "show" or ""
    int dragSlot = 0;       // visible slot of the press, from 1 (0: none)
    // The pressed slide itself (its number in its pane): the pane may page or scroll under a held
    // drag, and the drop takes the slides picked up, not whatever has come to stand in the pressed
    // slot since.
    int dragSlide = 0;
    qint16 dragOffsetX = 0; // where the pointer grabbed the pressed slot, from its top left
    qint16 dragOffsetY = 0;
    // The drag image drawn last.
    float dragImageLeft = 0;
    float dragImageTop = 0;
    float dragImageWidth = 0;
    float dragImageHeight = 0;
    // The pixels the last drag image covered: each slide is placed on whole pixels rounded on
    // its own, which can reach a pixel past the box above.
    QRect dragImagePixels;
    int dragMoved = 0;      // 0 when a drag is armed, 1 once its first move has lifted the slides
    // The slot under the pointer at the last move (0: none); during a drag showSlot is the slot
    // the dragged slides would be inserted at.
    int bankSlot = 0;
    int showSlot = 0;
    // During a drag over the show: the show position a release lands the slides in front of
    // (counted before the drop; 0: a release there drops nothing), and the mark drawn for it.
    int dropPosition = 0;
    QRect insertMark;
    // The visible slot of the pressed slide on its pane's current page: 0 or less, or past the
    // page, when the pane has paged it out of sight. Nothing while no slide is pressed.
    int pressedSlotNow(int paneOffset) const { return dragSlide > 0 ? dragSlide - paneOffset : 0; }
    // The pane's offset at the press: the drag image keeps the page's arrangement as it was then.
    int pageOffsetAtPress() const { return dragSlide - dragSlot; }
};

// Hot spots of the main picture (buttonRects): 18 holds the bank's page counter, 19 the show's.
constexpr int kHotSpotCount = 33;
constexpr int kBankCounterHotSpot = 18;
constexpr int kShowCounterHotSpot = 19;

// The colour the composition is cleared to before the frame is drawn over it.
constexpr gdi::ColorRef kWindowBackColour = gdi::rgb(0xc9, 0xd0, 0xda);

// The host of a workspace that draws for no window (benchmarks, tools, drawing tests): nothing is
// placed, shown or asked, no key is held, no show plays, every pane is empty. The main window
// never uses it: it implements WorkspaceHost itself.
class NoWindowHost : public WorkspaceHost {
public:
    bool keyDownOrPressed(ModifierKey) override { return false; }
    void pumpEvents() override {}
    int findPlayingShowWindow() override { return 1; }
    void resetConsolePreview() override {}
    void placeControls(const ControlPlacement&) override {}
    void placeMessageLabel(QSize) override {}
    void drawBank(gdi::Surface&) override {}
    void drawShow(gdi::Surface&) override {}
    void showScrollBars() override {}
    PaneScroll paneScroll(Pane) override { return {}; }
    void setPaneOffset(Pane, qint16) override {}
    void mainPictureChanged(const QRect&) override {}
    void updateBankScroll() override {}
    void bankCommandsChanged(bool, bool) override {}
    void updateShowScroll() override {}
    void showCommandsChanged(const ShowCommands&) override {}
    void snapshotChildWindows() override {}
    void renewChildSnapshots() override {}
    void setChildWindowsVisible(bool) override {}
    void endTreePress() override {}
    void openSlidePopup(const QString&, int, double, double) override {}
    void setPointerShape(int) override {}
    void highlightDocumentList() override {}
    void endPagingWait() override {}
    void addToPresentation(double, double) override {}
    void groupsMenuChanged(bool) override {}
};

class Workspace {
public:
    // Without a host the workspace draws for no window (NoWindowHost).
    explicit Workspace(WorkspaceHost* host = nullptr);

    void setHost(WorkspaceHost* host);
    WorkspaceHost& host() { return *host_; }

    // ---- skin -------------------------------------------------------------------------------
    // Loads the skin pictures from "<appPath>/dat"; the result is the logo's load result (0 when
    // it loaded). The window ends the program on a result above 0 at start-up.
    qint32 loadSkin(const QString& appPath);

    // ---- repainting -------------------------------------------------------------------------
    // The full repaint: composes the whole window into picOffscreen and copies it to
    // picBackground and picMain. Does nothing but clear the quick-preview flag while a saved size
    // is below 10. Returns false when the composition ended early (a scroll position that does
    // not fit 16 bits).
    bool redrawScreen();
    // The main picture's paint event: measures the window (client right and bottom edges, the
    // toolbar's height) into the saved size and repaints unless a press is held on the picture or
    // the first activation has not run.
    void picMainPaint(int clientRight, int clientBottom, double toolbarHeight);
    // The entry the main window's resize uses: the main picture gets that size and is repainted.
    void resizeAndRedraw(QSize mainPicture);
    // Lays the window out for that size and composes it into picOffscreen (not copied anywhere).
    bool redrawBackground(double width, double height);
    // Repaints the show panel's frame and title alone: the middle and bottom frame rows into
    // `target` (a scratch picture as large as the window, normally picClear), the show panel
    // carried from there to picOffscreen, the title drawn again there onto its ground (picFrame),
    // then the panel and the title's pixels to picMain and picBackground. The caller draws the
    // show grid afterwards.
    void redrawShowBackground(gdi::Surface& target, double width, double height);

    // ---- buffers and the controls gate ------------------------------------------------------
    // Stores the flag; nothing else.
    void enableControls(bool flag) { controlsEnabled = flag; }
    // "bank" or "show" (exactly): that panel's rectangle from picMain into picBackground, then
    // into picOffscreen. Any other text does nothing.
    void copyBuffers(const QString& pane);
    // Blanks every visible bank slot with the empty-slot picture on the window's own surface
    // (formSurface), beneath the main picture.
    void clearBank();
    // Draws nothing.
    void drawShowPreview() {}

    // ---- page counters ------------------------------------------------------------------------
    // The bank's and the show's counters ("13-24", " of ", "30") into picOffscreen, in the
    // rectangles of hot spots 18 and 19; the caller copies them on. Every composition draws the
    // counters of the panes that hold slides; the pagers draw them after each step.
    void redrawBankCounter();
    void redrawShowCounter();
    // One counter onto any picture.
    void drawCounter(CounterPane which, gdi::Surface& target);

    // ---- single-area redraws ------------------------------------------------------------------
    // The bank panel's background alone, for the window size given: the layout is made again,
    // the pieces that make up the bank panel are painted onto `target` (a scratch picture as
    // large as the window, normally picClear), and the bank panel and the line of its caption
    // (bankCaptionRect) are copied from there into picMain, picOffscreen and picBackground. The
    // caller draws the bank grid, with its caption, afterwards.
    void redrawBankBackground(gdi::Surface& target, double width, double height);
    // The filled frame around the library panel, in the colour of the bank's document type,
    // into picOffscreen (not copied on).
    void redrawMediaPPTBackground(const QString& currentDocType);

    const QImage& screen() const { return picMain.image; }
    // The size picMain has been given (by the last repaint that drew).
    QSize mainPictureSize() const { return mainSize_; }
    const WindowLayout& layout() const { return layout_; }

    // ---- the pictures -------------------------------------------------------------------------
    Skin skin;  // starts with the built-in design pictures; loadSkin replaces those it can read
    gdi::Surface picMain;
    gdi::Surface picOffscreen;
    gdi::Surface picBackground;
    gdi::Surface picClear;     // scratch: its pixels are undefined until drawn after a resize
    // The ground that the texts without a fill of their own (the titles, the bank's caption) are
    // put back onto before they are drawn again (gdi::drawTextOver): the frame, bar and logo of
    // the last full composition under those texts' rectangles, in picFrame's own pixels, before
    // anything was drawn over them. Its pixels elsewhere are undefined.
    gdi::Surface picFrame;
    gdi::Surface formSurface;  // the window's own surface beneath picMain, in picMain's coordinates

    // ---- shared state the drawing reads and writes --------------------------------------------
    int centreMode = 0;
    std::array<PanelRect, 4> panelRects{};
    bool controlsEnabled = true;
    bool shiftDown = false;
    bool ctrlDown = false;
    bool escDown = false;
    bool quickPreviewShown = false;
    bool resetHover = false;
    bool mouseIsDown = false;
    bool firstActivation = true;
    qint16 savedMainWidth = 0;
    qint16 savedMainHeight = 0;
    // The grids of the last bank and show drawing, and their visible slots (from index 1).
    qint16 bankRows = 0;
    qint16 bankCols = 0;
    qint16 showRows = 0;
    qint16 showCols = 0;
    // The even gaps between the show's slots (and between the outer slots and the panel's edge)
    // of the last show layout; the show's hit tests widen the slots by them.
    float showGapX = 0;
    float showGapY = 0;
    qint16 slotCapacity = 24;
    std::vector<SlotRect> bankSlotRects;
    std::vector<SlotRect> showSlotRects;
    // How far outside a slot its rings lie, and the slots the last layout needed (a page and a
    // spare row), as the grid drawings leave them.
    qint16 bankFrameMarginX = 0;
    qint16 bankFrameMarginY = 4;
    qint16 showFrameMarginX = 0;
    qint16 showFrameMarginY = 4;
    qint16 slotsNeeded = 0;
    // Raises slotCapacity to `needed` when it is larger: both slot arrays are made anew, all zero.
    void ensureSlotCapacity(qint16 needed);
    DragState drag;
    // The hot-spot rectangles; the layout places the two counters.
    std::array<PanelRect, kHotSpotCount> buttonRects{};
    // The state each hot spot is drawn in and the state it rests in (0 disabled, 1 down, 2 over,
    // 3 up; hotspots.h).
    std::array<qint16, kHotSpotCount> buttonState{};
    std::array<qint16, kHotSpotCount> buttonBaseState{};
    // The hot spot under the pointer at the last move (0: none), and the one the last release
    // was made over.
    int hotButton = 0;
    int activeButton = 0;

private:
    bool compose(double width, double height, bool backgroundFollows);
    void clearReleasedKeys();
    bool keepPaneOnRowBoundary(Pane pane, qint16 rows, qint16 cols);
    void setPanels(const std::array<PanelRect, 4>& rects);
    void copyWhole(gdi::Surface& dst, const gdi::Surface& src, QSize size);
    // Copies the composed frame under the rectangles of the texts drawn over it into picFrame.
    void keepTextGrounds();

    WorkspaceHost* host_;
    WindowLayout layout_;
    QSize mainSize_;
};

// The rectangle of a panel in whole pixels (each value rounded, halves to even).
QRect panelPixels(const PanelRect& r);

}  // namespace tv::workspace
