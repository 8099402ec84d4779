#pragma once
// The layout of the main window: where the panels, the library tree, the scroll bars, the logo
// strip, the bar and the panel titles go for a window size and the sizes of the skin pictures.
// Pure arithmetic: no picture is touched here, so everything can be checked directly.
//
// The window has a design size; what the window has beyond it is shared out by fixed ratios:
// the library column takes 164/588 of the extra width and the bank 424/588; the bank takes
// 303/411 of the extra height, the library column 283/386 and the show 103/386. Each ratio is a
// 32-bit float and the share is the floor of the extra times that float, formed exactly, so an
// extra width of 588 gives the bank 423, not 424.
#include "workspace/gdi.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

namespace tv::workspace {

// A panel or hot-spot rectangle of the main picture, in pixels.
struct PanelRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const PanelRect&, const PanelRect&) = default;
};

// A visible thumbnail slot, in pixels of the main picture.
struct SlotRect {
    qint16 x = 0;
    qint16 y = 0;
    qint16 width = 0;
    qint16 height = 0;
    friend bool operator==(const SlotRect&, const SlotRect&) = default;
};

// Panel indices of panelRects.
enum PanelIndex { kLibraryPanel = 0, kBankPanel = 2, kShowPanel = 3 };

// The sizes of the skin pictures the layout reads.
struct SkinMetrics {
    std::array<QSize, 9> pieces;  // the frame pieces 0..8, column by column
    QSize logo;
    QSize bar0;
    QSize bar1;
    int w(int i) const { return pieces[size_t(i)].width(); }
    int h(int i) const { return pieces[size_t(i)].height(); }
};

// The smallest window the frame is laid out for.
constexpr int kMinimumLayoutWidth = 681;
constexpr int kMinimumLayoutHeight = 481;

// r(a/b): the quotient rounded to a 32-bit float.
float shareRatio(int a, int b);
// Int(extra × ratio), the product formed exactly.
int growShare(double extra, float ratio);

// The growth of the panels for a window size.
struct FrameGrowth {
    double extraWidth = 0;   // width less the frame's design width, at least 0
    double extraHeight = 0;  // height less the frame's design height, at least 2
    double W = 0;            // the width raised to at least 681
    double H = 0;            // the height raised to at least 481
    int libraryGrow = 0;
    int bankGrow = 0;
    int bankGrowHeight = 0;
    int libraryGrowHeight = 0;
    int showGrowHeight = 0;
};
FrameGrowth frameGrowth(double width, double height, const SkinMetrics& skin);

// Elements 0 (library), 2 (bank) and 3 (show); element 1 stays zero.
std::array<PanelRect, 4> panelRects(const FrameGrowth& g);

// One piece of the logo strip: the columns sourceX..sourceX+sourceWidth-1 of the logo drawn at
// x with the given width (a stretch when the widths differ), at y 0 with the logo's height.
struct LogoSegment {
    int x = 0;
    int width = 0;
    int sourceX = 0;
    int sourceWidth = 0;
    friend bool operator==(const LogoSegment&, const LogoSegment&) = default;
};
// The segments in drawing order for centreMode 0 (logo left), 1 (centred) or 2 (right); any other
// mode is laid out as 0.
std::vector<LogoSegment> logoSegments(int centreMode, int logoWidth, int libraryGrow, int logoGap);

// Where the window's own controls go.
struct ControlPlacement {
    QRect tree;        // the library tree; the tree's hidden helper pictures take its size
    QRect scrollBank;  // the bank's scroll bar
    QRect scrollShow;  // the show's scroll bar
    friend bool operator==(const ControlPlacement&, const ControlPlacement&) = default;
};

// Everything placed for one window size.
struct WindowLayout {
    FrameGrowth growth;
    std::array<PanelRect, 4> panels{};
    int logoGap = 0;
    std::vector<LogoSegment> logo;
    int logoHeight = 0;
    QPoint bar0;             // where the bar's left end goes
    QPoint bar1;             // where its right end goes
    QRect barMiddle;         // the stretch of the left end's last column
    ControlPlacement controls;
    gdi::Rect bankTitle;     // right-aligned title rectangles
    gdi::Rect showTitle;
};
WindowLayout windowLayout(double width, double height, const SkinMetrics& skin, int centreMode);

// The two title rectangles: 350 wide from 400 left of the laid-out width's right edge; the
// bank's at the window's top, the show's 120 below the top-left piece and the bank's growth.
gdi::Rect bankTitleRect(const FrameGrowth& g);
gdi::Rect showTitleRect(const FrameGrowth& g, const SkinMetrics& skin);

inline const QString kBankTitle = QStringLiteral("Select && drag your slides from here");
inline const QString kShowTitle = QStringLiteral("Sort, save && present your slides from here");

// Keeps a pane's scroll position on a row boundary: the offset is rounded down to a multiple of
// cols, and when the slides from it on would leave at least the page's last row empty (and it is
// past the start) it is pulled back to show a full last page, starting on a row. Nothing changes
// when cols is 0 or less. nullopt when the result does not fit a 16-bit number (the offset is
// then left as it was).
std::optional<qint16> keepOnRowBoundary(qint16 offset, qint16 count, qint16 rows, qint16 cols);

// The message label centred on the main picture: Int((picture - label) / 2) each way.
QPoint centredLabelPosition(QSize picture, QSize label);

}  // namespace tv::workspace
