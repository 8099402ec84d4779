/*
 * Holds the console's rules as plain functions and one state object: the key map, the counter
 * text, the link kind, the layout sizes, and the ConsoleModel the window paints. A redraw runs in
 * two steps. beginRedraw takes the show's facts and decides whether anything must be fetched, and
 * finishRedraw turns the fetched notes, shape count and link address into the counter, button
 * pictures and enabled flags. The pointer calls only change picture indices, and pressed and
 * movedOver do nothing for a disabled button.
 */
#include "presenting/consolemodel.h"

#include <Qt>

namespace tv::presenting {

// Example: two shapes and "Notes.DOC" end in "doc" and give Doc, while "index.html" ends in "tml"
// and so counts as Htm.
LinkType linkTypeOf(int shapeCount, const QString& address) {
    if (shapeCount != 2 || address.size() < 3) return LinkType::None;
    const QString end = address.right(3).toLower();
    if (end == QLatin1String("doc")) return LinkType::Doc;
    if (end == QLatin1String("xls")) return LinkType::Xls;
    return LinkType::Htm;
}

std::optional<QString> counterText(int S, int E, int p) {
    // Example with S = 1 and E = 5: p = 2 is the first user slide and reads "1 of 4", while p = 6
    // would be slide 6, past E, so nothing is returned.
    if (S + p - 1 > E) return std::nullopt;
    return QStringLiteral("%1 of %2").arg(S + p - 2).arg(E - 1);
}

// Up acts as next and Down as previous, as the cases list them.
std::optional<ConsoleButton> buttonForKey(int key) {
    switch (key) {
    case Qt::Key_X: return kExit;
    case Qt::Key_N:
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter: return kNext;
    case Qt::Key_B:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace: return kPrevious;
    default: return std::nullopt;
    }
}

LayoutGeometry layoutGeometry(bool notesLarge) {
    return notesLarge ? LayoutGeometry{false, 30, 415} : LayoutGeometry{true, 288, 157};
}

ConsoleModel::ConsoleModel() {
    // Starts with the arrows and exit up, the link disabled and both notes buttons down, with
    // every button enabled until the first finishRedraw sets the flags.
    picture = {pic::of(kPrevious, pic::kUp), pic::of(kNext, pic::kUp), pic::of(kExit, pic::kUp), pic::kLinkDisabled,
               pic::kLargeDown, pic::kSmallDown};
    enabled.fill(true);
}

void ConsoleModel::give(int button, int pictureIndex) { picture[std::size_t(button)] = pictureIndex; }

bool ConsoleModel::beginRedraw(const ShowFacts& f) {
    // The stop flag is set first, so a show that cannot be read, or that reads position 0, leaves
    // it set and the run loop ends.
    stopLoop = true;
    if (!f.positionRead || f.position == 0) return false;
    stopLoop = false;
    // Keeps the previous position so jumpedPastEnd can tell a jump from a step.
    seenBefore_ = showPosition;
    showPosition = f.position;
    S = f.S;
    // Example: slideCount 6 and S = 1 give E = 5 and lastShowPosition 5. Position 6 is then past
    // the user's slides, returns false and leaves stopLoop clear for the loop's own past-end test.
    E = f.slideCount - 1;
    lastShowPosition = lastUserPosition(S, f.slideCount);
    if (f.position < 1 || f.position > lastShowPosition) return false;
    // An unchanged position draws nothing unless forceRedraw is set, which it is before the first
    // redraw.
    if (f.position == lastDrawn && !forceRedraw) return false;
    forceRedraw = false;
    lastDrawn = f.position;
    return true;
}

void ConsoleModel::finishRedraw(const QString& notesText, int shapeCount, const QString& linkAddress) {
    notes = notesText;
    if (notes.isEmpty()) {
        notes = kNoNotesLine;
        // Switches only while notes-small is enabled, that is while notes-large is shown.
        if (enabled[kNotesSmall]) showNotesSmall();
    }
    nextIsEnd = !hasNextSlide();
    // Past E no text comes back, and the counter keeps its last value.
    if (const auto text = counterText(S, E, showPosition)) counter = *text;

    // Position 2 is the first user slide (1 is the lead-in), so previous stops acting there. At
    // position 1 its enabled flag is left as it was.
    give(kPrevious, pic::of(kPrevious, pic::kUp));
    if (showPosition == 2) {
        give(kPrevious, pic::of(kPrevious, pic::kDisabled));
        enabled[kPrevious] = false;
    } else if (showPosition > 2) {
        enabled[kPrevious] = true;
    }
    // S + p > E means the current slide S + p - 1 is E itself, e.g. S = 1, E = 5, p = 5.
    if (S + showPosition > E) {
        give(kNext, pic::of(kNext, pic::kDisabled));
        enabled[kNext] = false;
    } else {
        give(kNext, pic::of(kNext, pic::kUp));
        enabled[kNext] = true;
    }

    linkType = linkTypeOf(shapeCount, linkAddress);
    // normalOpen leaves the link button alone for None, so the disabled picture is set here.
    normalOpen();
    if (linkType == LinkType::None) {
        // A button that shows the no-link picture never acts.
        give(kLink, pic::kLinkDisabled);
        enabled[kLink] = false;
    }
}

void ConsoleModel::showNotesLarge() {
    notesLarge = true;
    enabled[kNotesSmall] = true;
    enabled[kNotesLarge] = false;
}

void ConsoleModel::showNotesSmall() {
    notesLarge = false;
    enabled[kNotesLarge] = true;
    enabled[kNotesSmall] = false;
}

bool ConsoleModel::linkWindowOpen() const {
    switch (linkType) {
    case LinkType::Doc: return docWindowOpen;
    case LinkType::Htm: return htmWindowOpen;
    case LinkType::Xls: return xlsWindowOpen;
    case LinkType::None: return false;
    }
    return false;
}

void ConsoleModel::normalOpen() {
    int wanted = -1;
    switch (linkType) {
    case LinkType::Doc: wanted = docWindowOpen ? pic::kWordOpen : pic::kWordUp; break;
    case LinkType::Htm: wanted = htmWindowOpen ? pic::kWebOpen : pic::kWebUp; break;
    case LinkType::Xls: wanted = xlsWindowOpen ? pic::kExcelOpen : pic::kExcelUp; break;
    case LinkType::None: return;
    }
    give(kLink, wanted);
    enabled[kLink] = true;
}

void ConsoleModel::pressed(int button) {
    if (button < 0 || button >= kButtonCount || !enabled[std::size_t(button)]) return;
    switch (button) {
    case kPrevious:
    case kNext:
    case kExit: give(button, pic::of(button, pic::kDown)); return;
    case kNotesLarge: give(button, pic::kLargeDown); return;
    case kNotesSmall: give(button, pic::kSmallDown); return;
    case kLink:
        switch (linkType) {
        case LinkType::Doc: give(kLink, pic::kWordDown); return;
        case LinkType::Htm: give(kLink, pic::kWebDown); return;
        case LinkType::Xls: give(kLink, pic::kExcelDown); return;
        case LinkType::None: return;
        }
    }
}

void ConsoleModel::movedOver(int b) {
    if (b < 0 || b >= kButtonCount || !enabled[std::size_t(b)]) return;
    // The hovered arrow shows its over picture and the other falls back to up. The notes button of
    // the shown layout keeps its down picture unless hovered.
    if (b == kNext && enabled[kNext]) give(kNext, pic::of(kNext, pic::kOver));
    if (b == kPrevious && enabled[kPrevious]) give(kPrevious, pic::of(kPrevious, pic::kOver));
    if (b != kPrevious && enabled[kPrevious]) give(kPrevious, pic::of(kPrevious, pic::kUp));
    if (b != kNext && enabled[kNext]) give(kNext, pic::of(kNext, pic::kUp));
    if (b == kExit && enabled[kExit]) give(kExit, pic::of(kExit, pic::kOver));
    if (b != kNotesSmall) give(kNotesSmall, notesLarge ? pic::kSmallUp : pic::kSmallDown);
    if (b != kNotesLarge) give(kNotesLarge, notesLarge ? pic::kLargeDown : pic::kLargeUp);
    if (b == kNotesLarge) give(kNotesLarge, pic::kLargeOver);
    if (b == kNotesSmall) give(kNotesSmall, pic::kSmallOver);
    // An open link window keeps the open picture under the pointer; only a closed one shows the
    // hover picture.
    const bool overClosedLink = b == kLink && !linkWindowOpen();
    if (overClosedLink) {
        switch (linkType) {
        case LinkType::Doc: give(kLink, pic::kWordOver); break;
        case LinkType::Htm: give(kLink, pic::kWebOver); break;
        case LinkType::Xls: give(kLink, pic::kExcelOver); break;
        case LinkType::None: break;
        }
    } else {
        normalOpen();
    }
}

void ConsoleModel::movedOverBackground() {
    // Disabled arrows keep their disabled picture, while the notes and link buttons return to
    // their resting pictures.
    for (int b : {kPrevious, kNext, kExit})
        if (enabled[std::size_t(b)]) give(b, pic::of(b, pic::kUp));
    give(kNotesSmall, notesLarge ? pic::kSmallUp : pic::kSmallDown);
    give(kNotesLarge, notesLarge ? pic::kLargeDown : pic::kLargeUp);
    normalOpen();
}

}  // namespace tv::presenting
