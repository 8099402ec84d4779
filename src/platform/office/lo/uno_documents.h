#pragma once
// Documents in an office process, as the document engine and the slide-show process both handle
// them: the import filter a file needs, loading a file, closing a document, the click actions of
// shapes and what the program's records set back after a load.
#include "platform/office/engine.h"
#include "platform/office/lo/uno_util.h"
#include "platform/office/slide_records.h"

#include <QString>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/presentation/ClickAction.hpp>

#include <functional>
#include <initializer_list>
#include <optional>

namespace tv::office::lo {

// The import filter for a presentation file, read from its content: working copies and companion
// files carry names that say nothing about what they hold. `filter` is null when the file is no
// presentation format we read.
struct SniffedFile {
    const char* filter = nullptr;
    SaveFormat format = SaveFormat::Ppt;
    const char* extension = nullptr;  // the extension that names the format: "ppt", "pptx", "odp"
};
SniffedFile sniffPresentation(const QString& path);

// Loads a file into a new frame of the office. Macros never run and links are never updated on
// load; `filter` names the import filter (null: the office detects the type itself); `extra`
// comes after "Hidden" in the load arguments. Null when the office made nothing of the file.
Reference<css::lang::XComponent> loadDocument(const Reference<frame::XDesktop2>& desktop, const QString& path,
                                              bool hidden, const char* filter,
                                              std::initializer_list<beans::PropertyValue> extra = {});

// Whether the office asks for a password to read the file: it is loaded once more, hidden, with a
// handler that declines every question the load asks and notes a password question. Meant for a
// file loadDocument() made nothing of, to tell a protected file from a damaged one.
bool asksForPassword(const Reference<frame::XDesktop2>& desktop, const QString& path, const char* filter);

// Closes a document, disposing of it when it cannot be closed or refuses to be.
void closeComponent(const Reference<css::lang::XComponent>& c);

// The mouse-click action of a shape (one with an "OnClick" property), and setting it.
//
// The office keeps a go-to-slide click as a click of kind "bookmark" whose target names a slide:
// by the slide's own name, or, for a slide without one, by its place ("page<N>", "Slide <N>"),
// which another slide takes as soon as slides move. A .ppt file names the slide by its place, and
// the office writes such a click into a .ppt only when its slide has a name. So the program gives
// the slides its clicks go to keys as their names (slide_records.h), and its clicks name the keys:
// here a go-to-slide click is one whose target is a key, and its action carries the key as its
// address (its `slide` is the engine's to find).
ClickAction clickOf(const Reference<beans::XPropertySet>& shape);
// The action the office's click kind and target ("Bookmark") make.
ClickAction clickAction(pres::ClickAction kind, const OUString& bookmark);
void setClick(const Reference<beans::XPropertySet>& shape, const ClickAction& action);
// The slide (from 0) that a go-to-slide click's target names in a document whose slides the
// office calls `names` (their own names, "page<N>" for one without), or -1.
int slideNamed(const QStringList& names, const QString& target);
// Whether a click's target names a slide by its place.
bool namesAPlace(const QString& target);

// The program's records kept in a document the engine saved (slide_records.h); none when the
// document holds no readable records.
std::optional<DeckRecords> storedRecords(const Reference<css::lang::XComponent>& doc);
// Writes the program's records into the document, for its next store to keep.
void setStoredRecords(const Reference<css::lang::XComponent>& doc, const DeckRecords& records);
// Sets back on a slide what a .ppt file loses and the slide's record keeps: its hidden shapes and
// the kind of each click action. A go-to-slide click gets the target `jump` makes of its key (the
// key itself when none is given); where `jump` gives none, the click is made one that goes nowhere
// (setClickToNowhere). The caller has checked that the slide holds the record's shapes.
void restoreShapes(const Reference<drawing::XDrawPage>& page, const SlideRecord& record,
                   const std::function<QString(const QString& key)>& jump = {});
// Makes the shape's click one that a running show takes and does nothing with: the show stays on
// its slide, which is not shown again. For a document that is only played: a click that names
// nothing the show can find is passed on to the show, which moves on to the next slide.
void setClickToNowhere(const Reference<beans::XPropertySet>& shape);

}  // namespace tv::office::lo
