/*
 * Checks whether a slide has a source link, and moves that link to a new source. Rewriting runs in
 * order: click address, removal of the old tag, new tag. It stops at the first failure and returns
 * it, so the steps already done stay in place.
 */
#include "powerpoint/sourcelink.h"

namespace tv {

bool carriesSourceLink(const QList<office::ShapeInfo>& shapes) {
    // The count must equal kSourceLinkShape exactly, so the link picture is also the last shape.
    if (shapes.size() != kSourceLinkShape) return false;
    const office::ShapeInfo& link = shapes[kSourceLinkShape - 1];
    return link.type == office::ShapeType::Picture && link.click.kind != office::ClickKind::None;
}

office::Result<> repointSourceLink(office::OfficeEngine& engine, office::PresentationId p, int slide,
                                   const QList<office::ShapeInfo>& shapes, const QString& source) {
    // The existing click is copied so its kind and other fields are kept, and only the address
    // changes. shapes must hold at least kSourceLinkShape entries.
    office::ClickAction click = shapes[kSourceLinkShape - 1].click;
    click.address = source;
    office::Result<> result = engine.setClickAction(p, slide, kSourceLinkShape, click);
    // Tag names are read without regard to case: the old tag goes whatever its letters.
    if (result.ok()) result = engine.deleteSlideTag(p, slide, kLinkPathTag.toUpper());
    if (result.ok()) result = engine.setSlideTag(p, slide, kLinkPathTag, source);
    return result;
}

}  // namespace tv
