// The office engine's slides: the slide sorter that moves and copies them, their names, tags
// and notes, and their backgrounds.
#include "platform/office/lo/lo_engine.h"

#include <QScopeGuard>

namespace tv::office::lo {

// ---- the slide sorter -----------------------------------------------------------------------

void LibreOfficeEngine::dispatch(Doc& d, const char* command, const Sequence<beans::PropertyValue>& args) {
    Reference<frame::XController> controller = Reference<frame::XModel>(d.comp, UNO_QUERY_THROW)->getCurrentController();
    if (!controller.is()) fail(QStringLiteral("the presentation has no view"));
    Reference<frame::XDispatchProvider> provider(controller->getFrame(), UNO_QUERY_THROW);
    dispatcher_->executeDispatch(provider, OUString::createFromAscii(command), OUString(""), 0, args);
}

void LibreOfficeEngine::toSorter(Doc& d) {
    if (d.inSorter) return;
    dispatch(d, ".uno:DiaMode");
    d.inSorter = true;
}

void LibreOfficeEngine::toNormal(Doc& d) {
    if (!d.inSorter) return;
    dispatch(d, ".uno:NormalMultiPaneGUI");
    d.inSorter = false;
}

QList<Reference<drawing::XDrawPage>> LibreOfficeEngine::allPages(const Doc& d) {
    Reference<drawing::XDrawPages> all = pages(d);
    QList<Reference<drawing::XDrawPage>> out;
    const int n = all->getCount();
    for (int i = 0; i < n; ++i) out.append(Reference<drawing::XDrawPage>(all->getByIndex(i), UNO_QUERY_THROW));
    return out;
}

// Impress carries out a change of view (to the slide sorter) later, in its own event loop; a
// selection made before that lands in the old view. So the selection is read back and made
// again until the sorter holds it. (Asking Impress to run its queued view changes from here
// deadlocks it.)
void LibreOfficeEngine::selectPages(Doc& d, int first0, int last0) {
    Sequence<Reference<drawing::XDrawPage>> selection(last0 - first0 + 1);
    auto* out = selection.getArray();
    for (int i = first0; i <= last0; ++i) out[i - first0] = loPage(d, i);
    for (int attempt = 0; attempt < 400; ++attempt) {
        Reference<css::view::XSelectionSupplier> sel(
            Reference<frame::XModel>(d.comp, UNO_QUERY_THROW)->getCurrentController(), UNO_QUERY_THROW);
        sel->select(Any(selection));
        Sequence<Reference<css::uno::XInterface>> got;
        if ((sel->getSelection() >>= got) && got.getLength() == selection.getLength()) {
            bool same = true;
            for (sal_Int32 i = 0; i < got.getLength() && same; ++i) same = got[i] == selection[i];
            if (same) return;
        }
        usleep(5000);
    }
    fail(QStringLiteral("the slides cannot be selected"));
}

// Moves LibreOffice pages first0..last0 so that first0 ends up at to0 (0-based, counted after
// the move), and checks the result page by page.
void LibreOfficeEngine::moveLoPages(Doc& d, int first0, int last0, int to0) {
    if (to0 == first0) return;
    const int len = last0 - first0 + 1;
    QList<Reference<drawing::XDrawPage>> want = allPages(d);
    const QList<Reference<drawing::XDrawPage>> moved = want.mid(first0, len);
    want.remove(first0, len);
    for (int i = 0; i < len; ++i) want.insert(to0 + i, moved[i]);
    const int n = int(want.size());
    toSorter(d);
    selectPages(d, first0, last0);
    if (to0 == 0) {
        dispatch(d, ".uno:MovePageFirst");
    } else if (to0 == n - len) {
        dispatch(d, ".uno:MovePageLast");
    } else {
        const char* step = to0 < first0 ? ".uno:MovePageUp" : ".uno:MovePageDown";
        for (int i = 0; i < std::abs(to0 - first0); ++i) dispatch(d, step);
    }
    if (allPages(d) != want) fail(QStringLiteral("the slides could not be moved"));
}

// A private copy of a presentation for the engine's own use: loaded from a scratch file, as an
// untitled document nobody else sees, closed (and its file removed) when it goes out of scope.
struct LibreOfficeEngine::PrivateCopy {
    Doc doc;
    QString file;
    ~PrivateCopy() {
        try {
            closeComponent(doc.comp);
        } catch (...) {
        }
        if (!file.isEmpty()) QFile::remove(file);
    }
};

// The source of a paste at the target's page size. The user's presentation is never resized in
// place: a read-only one refuses the scaled resize (its shapes would keep their old places), and
// a resize there and back is a change to a document the engine did not make. Instead the slides
// come from a private copy at the right size, which goes as soon as the paste is done.
std::unique_ptr<LibreOfficeEngine::PrivateCopy> LibreOfficeEngine::sizedCopy(Doc& src, QSize size100) {
    const QString folder = officeScratch();
    if (!QDir().mkpath(folder)) fail(QStringLiteral("cannot create the folder %1 for the paste").arg(folder));
    auto copy = std::make_unique<PrivateCopy>();
    const QString base =
        folder + QLatin1Char('/') + runScratchName(QStringLiteral("paste"), QStringLiteral("%1-%2").arg(session_).arg(nextPaste_++));
    const char* filter = nullptr;
    const bool fromFile = !src.path.isEmpty() && !src.modified;
    if (fromFile) {
        // The file as it is: a plain copy of its bytes, read the way the original was.
        copy->file = base + QStringLiteral(".") + QFileInfo(src.path).suffix();
        QFile::remove(copy->file);
        if (!QFile::copy(src.path, copy->file)) fail(QStringLiteral("cannot copy %1 for the paste").arg(src.path));
        const std::optional<const char*> read = importFilter(copy->file, sniffPresentation(copy->file));
        if (!read) fail(QStringLiteral("cannot copy %1 for the paste: it is no longer a presentation file").arg(src.path));
        filter = *read;
    } else {
        // Changes not on file (or no file at all): the document as it stands now.
        copy->file = base + QStringLiteral(".odp");
        Reference<frame::XStorable>(src.comp, UNO_QUERY_THROW)
            ->storeToURL(ou(fileUrl(copy->file)),
                         seq({prop("FilterName", Any(OUString("impress8"))), prop("Overwrite", Any(true))}));
        filter = "impress8";
    }
    copy->doc.comp = load(copy->file, filter, true, false, true);
    copy->doc.id = -1;
    copy->doc.masterTag = src.masterTag;  // the same masters as the source's, so copies share them
    if (loCount(copy->doc) != loCount(src)) fail(QStringLiteral("the copy for the paste does not match its source"));
    // The file read again loses what the source got back after its own load (a .ppt's hyperlink
    // clicks read as "run program", its hidden shapes): the copy is set back the same way.
    if (fromFile) {
        copy->doc.format = src.format;
        readRecords(copy->doc, copy->file);
    }
    resizePages(copy->doc, size100, true);
    return copy;
}

void LibreOfficeEngine::emptyClipboard() noexcept {
    try {
        Reference<css::datatransfer::clipboard::XClipboard> clipboard(
            smgr_->createInstanceWithContext(OUString("com.sun.star.datatransfer.clipboard.SystemClipboard"), ctx_),
            UNO_QUERY);
        if (clipboard.is()) clipboard->setContents({}, {});
    } catch (...) {
        // A bridge that broke is found by the next call.
    }
}

// Pastes copies of LibreOffice pages first0..last0 of `source` into `dst` so that the first copy
// becomes page at0 of `dst` (0-based). Leaves `source` as it was.
void LibreOfficeEngine::pasteCopies(Doc& source, int first0, int last0, Doc& dst, int at0) {
    const int n = last0 - first0 + 1;
    const QSize dstSize = pageSize100(dst);
    // Pages of another size make the paste ask whether to scale, which headless cancels: the
    // sizes are matched first. The engine's own documents (a template) are resized in place.
    std::unique_ptr<PrivateCopy> copy;
    if (pageSize100(source) != dstSize) {
        if (source.id < 0)
            resizePages(source, dstSize, true);
        else
            copy = sizedCopy(source, dstSize);
    }
    Doc& src = copy ? copy->doc : source;
    uniquifyMasters(src);

    toSorter(src);
    selectPages(src, first0, last0);
    // The office's clipboard (its own: the engine's office is headless) keeps what was copied,
    // the slides with their pictures and embedded objects, until the next copy, long after the
    // source is closed: it is emptied once the paste is done, or failed.
    auto emptier = qScopeGuard([this] { emptyClipboard(); });
    dispatch(src, ".uno:Copy");

    const QList<Reference<drawing::XDrawPage>> before = allPages(dst);
    toSorter(dst);
    // A paste lands after the last selected slide.
    const int after0 = std::max(at0 - 1, 0);
    selectPages(dst, after0, after0);
    dispatch(dst, ".uno:Paste");
    const QList<Reference<drawing::XDrawPage>> now = allPages(dst);
    if (now.size() != before.size() + n) fail(QStringLiteral("the slides could not be pasted"));
    // Find the pasted block; the old pages must be in their old order around it.
    int block = -1;
    for (int i = 0; i < now.size() && block < 0; ++i)
        if (!before.contains(now[i])) block = i;
    if (block < 0 || block + n > now.size()) fail(QStringLiteral("the slides were not pasted as one block"));
    QList<Reference<drawing::XDrawPage>> rest = now;
    rest.remove(block, n);
    if (rest != before) fail(QStringLiteral("the slides were not pasted as one block"));
    for (int i = block; i < block + n; ++i)
        if (before.contains(now[i])) fail(QStringLiteral("the slides were not pasted as one block"));
    // Normally after the selected page; at the very start one more move is needed.
    if (block != at0) moveLoPages(dst, block, block + n - 1, at0);
    // Emptied before the private copy goes, which what was copied may still hold.
    emptier.dismiss();
    emptyClipboard();
    // The private copy was a whole presentation: the office gives its memory back.
    if (copy) {
        copy.reset();
        giveMemoryBack();
    }
}

// ---- slides ---------------------------------------------------------------------------------

Result<int> LibreOfficeEngine::slideCount(PresentationId p) {
    return run<int>([&]() -> Result<int> { return count(doc(p)); });
}

Result<> LibreOfficeEngine::addSlide(PresentationId p, int index, SlideLayout layout) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        const int n = count(d);
        if (index < 1 || index > n + 1)
            fail(QStringLiteral("slide position %1 is out of range (1 to %2)").arg(index).arg(n + 1));
        QStringList taken;
        for (const SlideMeta& m : d.slides) taken << m.name;
        Reference<drawing::XDrawPages> all = pages(d);
        Reference<drawing::XDrawPage> page;
        if (d.empty) {
            // A fresh page replaces the stand-in, so nothing of what it held comes back.
            Reference<drawing::XDrawPage> standIn = loPage(d, 0);
            page = all->insertNewByIndex(0);
            all->remove(standIn);
            d.empty = false;
        } else {
            page = all->insertNewByIndex(std::max(index - 2, 0));  // inserted after that page
            if (index == 1) moveLoPages(d, 1, 1, 0);
        }
        if (loPage(d, index - 1) != page) fail(QStringLiteral("the slide could not be placed"));
        Reference<beans::XPropertySet>(page, UNO_QUERY_THROW)->setPropertyValue(OUString("Layout"), Any(autoLayout(layout)));
        d.slides.insert(index - 1, SlideMeta{newSlideName(taken), {}});
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::deleteSlide(PresentationId p, int index) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XDrawPage> page = slide(d, index);
        Reference<drawing::XDrawPages> all = pages(d);
        if (loCount(d) == 1) {
            // LibreOffice keeps one page: a fresh blank one stands in for "no slides".
            Reference<drawing::XDrawPage> standIn = all->insertNewByIndex(0);
            Reference<beans::XPropertySet>(standIn, UNO_QUERY_THROW)->setPropertyValue(OUString("Layout"), Any(sal_Int16(20)));
            all->remove(page);
            if (loCount(d) != 1) fail(QStringLiteral("the slide could not be deleted"));
            d.empty = true;
        } else {
            const int before = loCount(d);
            all->remove(page);
            if (loCount(d) != before - 1) fail(QStringLiteral("the slide could not be deleted"));
        }
        d.slides.removeAt(index - 1);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::moveSlides(PresentationId p, int first, int last, int to) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        const int n = count(d);
        if (first < 1 || last < first || last > n)
            fail(QStringLiteral("slides %1 to %2 are out of range (1 to %3)").arg(first).arg(last).arg(n));
        const int len = last - first + 1;
        if (to < 1 || to > n - len + 1)
            fail(QStringLiteral("slide position %1 is out of range (1 to %2)").arg(to).arg(n - len + 1));
        if (to == first) return {};
        moveLoPages(d, first - 1, last - 1, to - 1);
        const QList<SlideMeta> moved = d.slides.mid(first - 1, len);
        d.slides.remove(first - 1, len);
        for (int i = 0; i < len; ++i) d.slides.insert(to - 1 + i, moved[i]);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::copySlides(PresentationId from, int first, int last, PresentationId into, int at) {
    return run<void>([&]() -> Result<> {
        Doc& src = doc(from);
        Doc& dst = doc(into);
        const int n = count(src);
        if (first < 1 || last < first || last > n)
            fail(QStringLiteral("slides %1 to %2 are out of range (1 to %3)").arg(first).arg(last).arg(n));
        const int m = count(dst);
        if (at < 1 || at > m + 1) fail(QStringLiteral("slide position %1 is out of range (1 to %2)").arg(at).arg(m + 1));
        const QList<SlideMeta> copied = src.slides.mid(first - 1, last - first + 1);
        if (dst.empty) {
            // Paste after the stand-in, then let it go.
            Reference<drawing::XDrawPage> standIn = loPage(dst, 0);
            pasteCopies(src, first - 1, last - 1, dst, 1);
            pages(dst)->remove(standIn);
            dst.empty = false;
        } else {
            pasteCopies(src, first - 1, last - 1, dst, at - 1);
        }
        QStringList taken;
        for (const SlideMeta& s : dst.slides) taken << s.name;
        for (int i = 0; i < copied.size(); ++i) {
            SlideMeta meta = copied[i];
            meta.name = uniqueSlideName(meta.name, taken);
            taken << meta.name;
            dst.slides.insert(at - 1 + i, meta);
        }
        changed(dst);
        return {};
    }, settings_.callTimeoutMs);
}

Result<QString> LibreOfficeEngine::slideName(PresentationId p, int index) {
    return run<QString>([&]() -> Result<QString> {
        Doc& d = doc(p);
        slide(d, index);
        return d.slides.value(index - 1).name;
    });
}

Result<> LibreOfficeEngine::setSlideName(PresentationId p, int index, const QString& name) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        slide(d, index);
        if (name.isEmpty()) fail(QStringLiteral("a slide name cannot be empty"));
        for (int i = 0; i < d.slides.size(); ++i)
            if (i != index - 1 && d.slides[i].name == name) fail(QStringLiteral("another slide is already called %1").arg(name));
        d.slides[index - 1].name = name;
        changed(d);
        return {};
    });
}

Result<QString> LibreOfficeEngine::slideTag(PresentationId p, int index, const QString& tagName) {
    return run<QString>([&]() -> Result<QString> {
        Doc& d = doc(p);
        slide(d, index);
        return tagValue(d.slides[index - 1].tags, tagName);
    });
}

Result<> LibreOfficeEngine::setSlideTag(PresentationId p, int index, const QString& tagName, const QString& value) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        slide(d, index);
        if (tagName.isEmpty()) fail(QStringLiteral("a tag needs a name"));
        setTag(d.slides[index - 1].tags, tagName, value);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::deleteSlideTag(PresentationId p, int index, const QString& tagName) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        slide(d, index);
        if (removeTag(d.slides[index - 1].tags, tagName)) changed(d);
        return {};
    });
}

Reference<drawing::XShape> LibreOfficeEngine::notesShapeOf(const Reference<drawing::XDrawPage>& notesPage) {
    QList<Reference<drawing::XShape>> shapes;
    QList<QString> types;
    for (int i = 0; i < notesPage->getCount(); ++i) {
        Reference<drawing::XShape> s(notesPage->getByIndex(i), UNO_QUERY);
        if (!s.is() || !Reference<css::text::XText>(s, UNO_QUERY).is()) continue;
        shapes << s;
        types << qs(shapeTypeOf(s));
    }
    const int chosen = notesShapeIndex(types);
    return chosen < 0 ? Reference<drawing::XShape>() : shapes[chosen];
}

// The slide's notes shape; with `create`, a notes body is made on a page that has none.
Reference<drawing::XShape> LibreOfficeEngine::notesShape(Doc& d, int index, bool create) {
    Reference<drawing::XDrawPage> notes =
        Reference<pres::XPresentationPage>(slide(d, index), UNO_QUERY_THROW)->getNotesPage();
    Reference<drawing::XShape> found = notesShapeOf(notes);
    if (!found.is() && create) {
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        found.set(factory->createInstance(OUString::createFromAscii(kNotesBodyShapeType)), UNO_QUERY_THROW);
        notes->add(found);
    }
    return found;
}

Result<QString> LibreOfficeEngine::notesText(PresentationId p, int index) {
    return run<QString>([&]() -> Result<QString> {
        Reference<drawing::XShape> s = notesShape(doc(p), index, false);
        if (!s.is()) return QString();
        return plainLines(qs(Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->getString()));
    });
}

Result<> LibreOfficeEngine::setNotesText(PresentationId p, int index, const QString& text) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XShape> s = notesShape(d, index, true);
        Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->setString(ou(text));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setSlideBackground(PresentationId p, int index, const QColor& colour) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<beans::XPropertySet> page(slide(d, index), UNO_QUERY_THROW);
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        Reference<beans::XPropertySet> bg(factory->createInstance(OUString("com.sun.star.drawing.Background")), UNO_QUERY_THROW);
        bg->setPropertyValue(OUString("FillStyle"), Any(drawing::FillStyle_SOLID));
        bg->setPropertyValue(OUString("FillColor"), Any(rgb(colour)));
        page->setPropertyValue(OUString("Background"), Any(bg));
        changed(d);
        return {};
    });
}

}  // namespace tv::office::lo
