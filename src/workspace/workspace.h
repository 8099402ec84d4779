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
enum class Pane { Bank, Show };

// What a pane's scroll position rule reads of the document's pane state.
struct PaneScroll {
    qint16 offset = 0;  // slides scrolled past
    qint16 count = 0;   // slides in the pane
};

class WorkspaceHost {
public:
    virtual ~WorkspaceHost();

    // Whether the key is down now or was pressed since the last query (a key that is up and was
    // not pressed gives false, which clears its flag).
    virtual bool keyDownOrPressed(ModifierKey key);
    // Lets pending events run once.
    virtual void pumpEvents();
    // The slide show window of the copy of the show being played: 2 when it runs and there are
    // two monitors or more, 1 when not, 0 when there are no top-level windows at all.
    virtual int findPlayingShowWindow();
    // The presenter console is to redraw its preview (its last drawn slide becomes 0).
    virtual void resetConsolePreview();
    // The library tree, its helper pictures and the two scroll bars go where the layout says.
    virtual void placeControls(const ControlPlacement& placement);
    // The message label is to be centred on a main picture of this size.
    virtual void placeMessageLabel(QSize mainPicture);
    // The bank and show grids drawn into a picture.
    virtual void drawBank(gdi::Surface& target);
    virtual void drawShow(gdi::Surface& target);
    // A full repaint shows both scroll bars again.
    virtual void showScrollBars();
    // The show's hot-spot buttons follow whether the show has slides.
    virtual void updateShowButtons();
    // The document's scroll position and slide count of a pane, and a new scroll position.
    virtual PaneScroll paneScroll(Pane pane);
    virtual void setPaneOffset(Pane pane, qint16 offset);
    // picMain changed in that area: the widget is to show it.
    virtual void mainPictureChanged(const QRect& area);
};

// The colour the composition is cleared to before the frame is drawn over it.
constexpr gdi::ColorRef kWindowBackColour = gdi::rgb(0xc9, 0xd0, 0xda);

class Workspace {
public:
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
    // carried from there to picOffscreen, the title, then the panel to picMain and picBackground.
    // The caller draws the show grid afterwards.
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
    qint16 slotCapacity = 24;
    std::vector<SlotRect> bankSlotRects;
    std::vector<SlotRect> showSlotRects;

private:
    bool compose(double width, double height, bool backgroundFollows);
    void clearReleasedKeys();
    bool keepPaneOnRowBoundary(Pane pane, qint16 rows, qint16 cols);
    void copyWhole(gdi::Surface& dst, const gdi::Surface& src, QSize size);

    WorkspaceHost* host_;
    WindowLayout layout_;
    QSize mainSize_;
};

// The rectangle of a panel in whole pixels (each value rounded, halves to even).
QRect panelPixels(const PanelRect& r);

}  // namespace tv::workspace
