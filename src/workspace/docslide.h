#pragma once
// Two drawing members of the main window: a page of a text document drawn into a picture as a
// slide (scaled to fit and centred between black bands), and the window shape with an
// elliptical hole in its middle.
//
// The document comes from a DocumentPages: what the program asks of a paged text document is its
// page size, a zoom and the drawing of one page. TextDocumentPages gives it over a QTextDocument.
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QSizeF>

class QTextDocument;
class QWidget;

namespace tv::workspace {

class DocumentPages {
public:
    virtual ~DocumentPages() = default;
    // The page size in pixels at a zoom of 100 %.
    virtual QSizeF pageSize() const = 0;
    virtual void setZoom(int percent) = 0;
    virtual int zoom() const = 0;
    // Draws page `page` (from 1) at the zoom into the picture from its top left corner; the rest
    // of the picture is cleared to white.
    virtual void renderPage(QImage& picture, int page) = 0;
};

// The zoom that fits the page into a picture: the smaller of Int(100 x width / page width) and
// Int(100 x height / page height).
int fittingZoom(QSize picture, QSizeF page);

// How far the drawn page is moved to be centred: right for an upright page (its width not
// greater than its height), down for a landscape one; by Int((picture extent - page extent at
// the zoom) / 2) pixels, at least 0.
struct Letterbox {
    bool upright = true;
    int shift = 0;
};
Letterbox letterbox(QSize picture, QSizeF page, int zoomPercent);

// drawDocSlide: the zoom is fitted, the page drawn, moved to the middle and the bands on both
// sides (upright: left and right; landscape: above and below) blackened, each as wide as the move.
void drawDocSlide(QImage& picture, int page, DocumentPages& document);

// A QTextDocument laid out in pages of its page size (the document's own pageSize, in pixels).
class TextDocumentPages : public DocumentPages {
public:
    explicit TextDocumentPages(QTextDocument& document) : doc_(document) {}
    QSizeF pageSize() const override;
    void setZoom(int percent) override { zoom_ = percent; }
    int zoom() const override { return zoom_; }
    void renderPage(QImage& picture, int page) override;

private:
    QTextDocument& doc_;
    int zoom_ = 100;
};

// The window shape of punchHole for a window of that size: the whole rectangle less the ellipse
// inscribed in its middle half (from a quarter to three quarters of the width and the height).
QRegion punchHoleRegion(QSize window);
// punchHole: gives the window that shape and shows it on top of other windows, centred on its
// screen.
void punchHole(QWidget& window);

}  // namespace tv::workspace
