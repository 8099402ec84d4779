#pragma once
// Appends one capture slide to a capture presentation through the office engine: the captured
// picture over the whole slide, the link icon at the top-left corner whose click opens the
// source, and the source kept in the slide's "linkpath" tag. Used by the web capture window (a
// ".kv3" presentation), the spreadsheet capture window and the companion of a Word or Excel
// document (documentcompanion.h), whose slides are the document's pages.
#include "platform/office/engine.h"
#include "powerpoint/sourcelink.h"

#include <QString>

namespace tv::capture {

// The link icon's size on the slide, in points.
inline constexpr QSizeF kLinkIconSize{167.0, 29.0};

struct CaptureSlide {
    QString target;      // the presentation file; created when it does not exist
    QString picture;     // the large capture picture
    QString linkIcon;    // the small link picture
    QString source;      // the page address or the workbook path
    bool embedFonts = false;
};

// Appends the capture slide to the open presentation `p`, unsaved (`target` and `embedFonts`
// are not used). The new slide's number. A picture whose header claims more than its use needs
// (the page kPlacedPictureMaxPixels, the link icon kArtPictureMaxPixels, core/pictureclaim.h) or
// that is cut short fails with the words of an unreadable picture before the office reads it.
office::Result<int> addCaptureSlide(office::OfficeEngine& engine, office::PresentationId p, const CaptureSlide& slide);

// Opens the target (or makes a new on-screen-sized presentation for it), appends the slide,
// saves and closes. On any failure the presentation is closed unsaved, so the file on disk is
// either the old one or one with the new slide, never a half-made one. The number of slides the
// saved presentation holds on success.
office::Result<int> appendCaptureSlide(office::OfficeEngine& engine, const CaptureSlide& slide);

}  // namespace tv::capture
