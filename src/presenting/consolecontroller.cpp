#include "presenting/consolecontroller.h"

#include <iterator>

namespace tv::presenting {

ConsoleController::ConsoleController(ConsoleShow& show, SourceLinks& links, QRect showArea)
    : show_(show), links_(links), showArea_(showArea) {}

QString ConsoleController::currentAddress() {
    if (model.showPosition < 1) return QString();
    return show_.linkAddress(model.currentSlide());
}

ShowFacts ConsoleController::readShow() {
    ShowFacts facts;
    if (const std::optional<int> p = show_.position()) {
        facts.positionRead = true;
        facts.position = *p;
        facts.slideCount = show_.slideCount();
        facts.S = show_.firstSlide();
    }
    return facts;
}

void ConsoleController::drawShowPreview() {
    if (!model.beginRedraw(readShow())) {
        // Only a step from the last of the user's slides ends the show; a jump past them goes
        // back to the last of them, where the show's own way to its last slide is meant to go.
        if (!model.jumpedPastEnd()) return;
        show_.gotoPosition(model.lastShowPosition);
        if (!model.beginRedraw(readShow())) return;
    }
    const int current = model.currentSlide();
    prepareStep_ = 0;
    preparedFor_ = 0;
    const QString notes = show_.notes(current);
    const QImage now = show_.picture(current, QSize(ConsoleGeometry::kCurrentW, ConsoleGeometry::kCurrentH));
    if (!now.isNull()) currentPicture = now;
    if (model.hasNextSlide()) {
        const QImage next = show_.picture(current + 1, QSize(ConsoleGeometry::kNextW, ConsoleGeometry::kNextH));
        if (!next.isNull()) nextPicture = next;
    } else {
        nextPicture = QImage();
    }
    model.finishRedraw(notes, show_.shapeCount(current), show_.linkAddress(current));
    notify();
}

void ConsoleController::firstCycle() {
    if (letEventsRun) letEventsRun();
    drawShowPreview();
    // The loop's first test comes after the first redraw, whatever that redraw found.
    model.stopLoop = false;
}

bool ConsoleController::cycle() {
    if (finished_) return false;
    if (inCycle_) return true;
    struct Guard {
        bool& b;
        explicit Guard(bool& f) : b(f) { b = true; }
        ~Guard() { b = false; }
    } guard(inCycle_);
    const int drawnBefore = model.lastDrawn;
    if (model.stopLoop) {
        finished_ = true;
        return false;
    }
    if (model.showPosition > model.lastShowPosition) model.stopLoop = true;
    if (!model.stopLoop) drawShowPreview();
    if (model.showPosition > model.lastShowPosition) model.stopLoop = true;
    if (model.stopLoop) {
        finished_ = true;
        return false;
    }

    // The source windows of the current slide's link: the show's own windows only.
    const QString address = currentAddress();
    std::uint64_t found = links_.find(LinkType::Doc, address);
    const bool doc = found != 0;
    if (!found) found = links_.find(LinkType::Htm, address);
    const bool htm = found != 0;
    if (!found) found = links_.find(LinkType::Xls, address);
    const bool xls = found != 0;
    const bool flagsChanged = doc != model.docWindowOpen || htm != model.htmWindowOpen || xls != model.xlsWindowOpen;
    model.docWindowOpen = doc;
    model.htmWindowOpen = htm;
    model.xlsWindowOpen = xls;
    if (found && !showArea_.isEmpty() && (lastFound_ == 0 || model.showPosition != lastPosition_))
        placeOnTop(found);
    if (flagsChanged) {
        model.normalOpen();
        notify();
    }
    lastFound_ = found;
    lastPosition_ = model.showPosition;
    if (model.lastDrawn == drawnBefore) prepareAhead();
    return true;
}

void ConsoleController::prepareAhead() {
    const int c = model.currentSlide();
    if (model.showPosition < 1 || preparedFor_ == c) return;
    const QSize large(ConsoleGeometry::kCurrentW, ConsoleGeometry::kCurrentH);
    const QSize small(ConsoleGeometry::kNextW, ConsoleGeometry::kNextH);
    // A step forward shows c + 1 large and c + 2 small; a step back c - 1 large and c small.
    struct Need {
        int slide;
        QSize size;
    };
    const Need needs[] = {{c + 1, large}, {c + 2, small}, {c - 1, large}, {c, small}};
    for (int& step = prepareStep_; step < int(std::size(needs)); ++step) {
        const Need& n = needs[step];
        // Not the black lead-in: the console never steps back onto it.
        if (n.slide <= model.S || n.slide > model.E) continue;
        ++step;
        show_.prepare(n.slide, n.size);
        return;  // one picture a cycle keeps the console quick to answer
    }
    preparedFor_ = c;
}

void ConsoleController::placeOnTop(std::uint64_t id) { links_.place(id, showArea_); }

void ConsoleController::windowClosed() {
    if (finished_) return;
    links_.openLink(model.linkType, currentAddress(), false);
    finished_ = true;
}

void ConsoleController::buttonReleased(int button) {
    if (finished_ || button < 0 || button >= kButtonCount || !model.enabled[std::size_t(button)]) return;
    switch (button) {
    case kPrevious: {
        links_.openLink(model.linkType, currentAddress(), false);
        if (const std::optional<int> p = show_.position(); p && *p > 1) show_.gotoPosition(*p - 1);
        drawShowPreview();
        break;
    }
    case kNext: {
        links_.openLink(model.linkType, currentAddress(), false);
        // Only within the played range: past its last slide the show would leave the range.
        if (const std::optional<int> p = show_.position(); p && model.S + *p - 1 < model.E) show_.next();
        drawShowPreview();
        break;
    }
    case kExit: windowClosed(); break;  // the same end as the close box
    case kLink:
        links_.openLink(model.linkType, currentAddress(), true);
        if (letEventsRun) letEventsRun();
        model.normalOpen();
        break;
    case kNotesLarge: model.showNotesLarge(); break;
    case kNotesSmall: model.showNotesSmall(); break;
    default: break;
    }
    notify();
}

void ConsoleController::keyPressed(int qtKey) {
    if (const std::optional<ConsoleButton> b = buttonForKey(qtKey)) buttonReleased(*b);
}

}  // namespace tv::presenting
