// The office engine's pictures and shapes: the slide scripts that read a document in one round
// trip, the names and notes of every slide, the exports of slides as pictures, and the shapes.
#include "platform/office/lo/lo_engine.h"

namespace tv::office::lo {

namespace {

// ReadSlides: the shapes with text of every slide's notes page as (slide, shape type, text)
// triples, in the page's order (the engine picks the notes among them, notes_page.h), and the
// slides' media shapes as (slide, shape, link) triples; slides and shapes numbered from 1.
// ReadPages: each page's own name and shape count, and the shapes whose click action runs a
// program or jumps to a bookmark as (slide, shape, action, target) quadruples, the action as its
// number.
// ReadShapes: each page's shape count, the shapes that are hidden or have a click action as
// (slide, shape, state, target) quadruples, and each page's own name; the state is the click
// action's number, after a "-" when the shape is hidden.
const char* const kSlideScript = R"(
' Appends (slide, shape, text) to a(), slide and shape counted from 0 here and from 1 in a();
' m is the count of strings a() holds.
Sub AddTriple(a() As String, m As Long, i As Long, k As Long, sText As String)
    ReDim Preserve a(m + 2) As String
    a(m) = CStr(i + 1)
    a(m + 1) = CStr(k + 1)
    a(m + 2) = sText
    m = m + 3
End Sub

Function ReadSlides(oDoc As Object) As Variant
    Dim oPages As Object, oPage As Object, oNotes As Object, oShape As Object
    Dim n As Long, i As Long, k As Long, m As Long, mNotes As Long
    oPages = oDoc.getDrawPages()
    n = oPages.getCount()
    Dim aNotes() As String
    Dim aMedia() As String
    m = 0
    mNotes = 0
    For i = 0 To n - 1
        oPage = oPages.getByIndex(i)
        oNotes = oPage.getNotesPage()
        For k = 0 To oNotes.getCount() - 1
            oShape = oNotes.getByIndex(k)
            If HasUnoInterfaces(oShape, "com.sun.star.text.XText") Then
                ' The room grows by doubling and is trimmed at the end. (A one-line If whose
                ' ReDim ends in "As String" takes the next line into its body.)
                If mNotes + 2 > UBound(aNotes) Then
                    ReDim Preserve aNotes(2 * mNotes + 30) As String
                End If
                aNotes(mNotes) = CStr(i + 1)
                aNotes(mNotes + 1) = oShape.getShapeType()
                aNotes(mNotes + 2) = oShape.getString()
                mNotes = mNotes + 3
            End If
        Next k
        For k = 0 To oPage.getCount() - 1
            oShape = oPage.getByIndex(k)
            If Right(oShape.getShapeType(), 11) = ".MediaShape" Then
                AddTriple(aMedia, m, i, k, oShape.MediaURL)
            End If
        Next k
    Next i
    If mNotes > 0 Then
        ReDim Preserve aNotes(mNotes - 1) As String
    End If
    ReadSlides = Array(aNotes, aMedia)
End Function

Function ReadPages(oDoc As Object) As Variant
    Dim oPages As Object, oPage As Object, oShape As Object
    Dim n As Long, i As Long, k As Long, m As Long, nShapes As Long, nClick As Long
    oPages = oDoc.getDrawPages()
    n = oPages.getCount()
    Dim aNames() As String
    Dim aCounts() As String
    Dim aClicks() As String
    If n > 0 Then
        ReDim aNames(n - 1) As String
        ReDim aCounts(n - 1) As String
    End If
    m = 0
    For i = 0 To n - 1
        oPage = oPages.getByIndex(i)
        aNames(i) = oPage.getName()
        nShapes = oPage.getCount()
        aCounts(i) = CStr(nShapes)
        For k = 0 To nShapes - 1
            oShape = oPage.getByIndex(k)
            If oShape.getPropertySetInfo().hasPropertyByName("OnClick") Then
                nClick = oShape.OnClick
                If nClick = com.sun.star.presentation.ClickAction.PROGRAM Or nClick = com.sun.star.presentation.ClickAction.BOOKMARK Then
                    AddTriple(aClicks, m, i, k, CStr(nClick))
                    ReDim Preserve aClicks(m) As String
                    aClicks(m) = oShape.Bookmark
                    m = m + 1
                End If
            End If
        Next k
    Next i
    ReadPages = Array(aNames, aCounts, aClicks)
End Function

Function ReadShapes(oDoc As Object) As Variant
    Dim oPages As Object, oPage As Object, oShape As Object, oInfo As Object
    Dim n As Long, i As Long, k As Long, m As Long, nShapes As Long, nClick As Long
    Dim bHidden As Boolean
    Dim sState As String, sTarget As String
    oPages = oDoc.getDrawPages()
    n = oPages.getCount()
    Dim aCounts() As String
    Dim aShapes() As String
    Dim aNames() As String
    If n > 0 Then
        ReDim aCounts(n - 1) As String
        ReDim aNames(n - 1) As String
    End If
    m = 0
    For i = 0 To n - 1
        oPage = oPages.getByIndex(i)
        aNames(i) = oPage.getName()
        nShapes = oPage.getCount()
        aCounts(i) = CStr(nShapes)
        For k = 0 To nShapes - 1
            oShape = oPage.getByIndex(k)
            oInfo = oShape.getPropertySetInfo()
            bHidden = False
            If oInfo.hasPropertyByName("Visible") Then bHidden = Not oShape.Visible
            nClick = 0
            sTarget = ""
            If oInfo.hasPropertyByName("OnClick") Then
                nClick = oShape.OnClick
                If nClick <> 0 Then sTarget = oShape.Bookmark
            End If
            If bHidden Or nClick <> 0 Then
                sState = CStr(nClick)
                If bHidden Then sState = "-" & sState
                AddTriple(aShapes, m, i, k, sState)
                ReDim Preserve aShapes(m) As String
                aShapes(m) = sTarget
                m = m + 1
            End If
        Next k
    Next i
    ReadShapes = Array(aCounts, aShapes, aNames)
End Function
)";

// Turns one part of a script's result into strings. An array from Basic may arrive as a sequence
// of strings or as a sequence of Anys, so both are tried. Any other content gives an empty list.
QStringList stringsOf(const Any& any) {
    QStringList out;
    Sequence<OUString> strings;
    if (any >>= strings) {
        for (const OUString& s : strings) out << qs(s);
        return out;
    }
    Sequence<Any> values;
    // An element that holds no string becomes an empty string rather than being dropped, so the
    // positions of triples and quadruples stay aligned.
    if (any >>= values)
        for (const Any& v : values) {
            OUString s;
            v >>= s;
            out << qs(s);
        }
    return out;
}

// Checks an exported picture: false when the file holds none. The filter rounds some sizes by a
// pixel, and the callers rely on the exact size: such a picture is scaled to it.
bool fitExport(const QString& path, QSize pixels) {
    // QImageReader takes the size from the file's header without decoding the picture. An invalid
    // size means the path is missing or holds nothing it can read.
    const QSize got = QImageReader(path).size();
    if (!got.isValid()) return false;
    // The exact size needs no decode and no rewrite.
    if (got == pixels) return true;
    // Otherwise the picture is stretched without keeping its aspect ratio and saved over itself as
    // JPEG at quality 90. For example, 1919×1080 asked as 1920×1080 gains one column. A failed
    // decode or save gives false.
    const QImage picture(path);
    return !picture.isNull() &&
           picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path, "JPEG", 90);
}


}  // namespace

// Installs the Basic module that holds kSlideScript in the application library container and looks
// up its three functions. ReadSlides is returned; ReadPages and ReadShapes are stored in
// pagesScript_ and shapesScript_ as a side effect. The result is cached for the engine's life.
Reference<css::script::provider::XScript> LibreOfficeEngine::slideScript() {
    if (slideScriptTried_) return slideScript_;
    // The flag is set before the attempt, so a failed install is not repeated on every call; later
    // calls get the empty reference.
    slideScriptTried_ = true;
    try {
        Reference<css::script::XLibraryContainer> libraries(
            smgr_->createInstanceWithContext(OUString("com.sun.star.script.ApplicationScriptLibraryContainer"), ctx_),
            UNO_QUERY_THROW);
        const OUString library("TessavueEngine"), module("Slides");
        // The library is created when absent. The module's source is replaced when it already
        // exists, so the installed code always matches kSlideScript.
        if (!libraries->hasByName(library)) libraries->createLibrary(library);
        Reference<css::container::XNameContainer> modules(libraries->getByName(library), UNO_QUERY_THROW);
        const Any source(OUString::createFromAscii(kSlideScript));
        if (modules->hasByName(module)) modules->replaceByName(module, source);
        else modules->insertByName(module, source);
        // The script URLs name library, module and function, and run the Basic code from the
        // application location.
        Reference<css::script::provider::XScriptProvider> provider =
            css::script::provider::theMasterScriptProviderFactory::get(ctx_)->createScriptProvider(Any(OUString("user")));
        slideScript_ = provider->getScript(
            OUString("vnd.sun.star.script:TessavueEngine.Slides.ReadSlides?language=Basic&location=application"));
        pagesScript_ = provider->getScript(
            OUString("vnd.sun.star.script:TessavueEngine.Slides.ReadPages?language=Basic&location=application"));
        shapesScript_ = provider->getScript(
            OUString("vnd.sun.star.script:TessavueEngine.Slides.ReadShapes?language=Basic&location=application"));
    } catch (const css::lang::DisposedException&) {
        // A disposed office is not a script failure: it goes up to run's caller.
        throw;
    } catch (const css::uno::Exception&) {
        // Any other UNO error clears all three references together, so no half-installed set is
        // used. The callers then read slide by slide.
        slideScript_.clear();
        pagesScript_.clear();
        shapesScript_.clear();
    }
    return slideScript_;
}

// Serves the notes and media links from the cache in d.scripted while the document's revision is
// unchanged and the notes count equals count. Otherwise it runs ReadSlides once. A null result
// means the caller must read through UNO.
const Doc::Scripted* LibreOfficeEngine::readByScript(Doc& d, int count) {
    if (d.scripted && d.scripted->revision == d.revision && d.scripted->notes.size() == count) return &*d.scripted;
    // The cache is dropped first, so a failed read leaves no stale entry behind.
    d.scripted.reset();
    const Any document(d.comp);
    const std::optional<QList<QStringList>> parts = runScript(slideScript(), Sequence<Any>(&document, 1));
    // ReadSlides returns exactly two arrays: the notes pages' text shapes and the media shapes.
    if (!parts || parts->size() != 2) return nullptr;
    Doc::Scripted out;
    out.revision = d.revision;
    const QStringList& notesShapes = (*parts)[0];
    const QStringList& media = (*parts)[1];
    // Both lists are flat triples; a length that is not a multiple of three means the result is
    // unusable.
    if (notesShapes.size() % 3 != 0 || media.size() % 3 != 0) return nullptr;
    // Each notes page's text shapes, in page order, and the notes among them.
    QList<QStringList> types(count), texts(count);
    // Slide numbers come from the script counted from 1. One out of range rejects the whole read,
    // not just that entry.
    for (int i = 0; i + 2 < notesShapes.size(); i += 3) {
        // For example, with count 2 and notesShapes ["1","A","x","1","B","y"], slide 1 gets types
        // [A,B] and texts [x,y], and slide 2 gets empty lists.
        const int slide = notesShapes[i].toInt();
        if (slide < 1 || slide > count) return nullptr;
        types[slide - 1] << notesShapes[i + 1];
        texts[slide - 1] << notesShapes[i + 2];
    }
    for (int i = 0; i < count; ++i) {
        // A negative index from notesShapeIndex leaves that slide's note empty.
        const int chosen = notesShapeIndex(types[i]);
        out.notes << (chosen < 0 ? QString() : plainLines(texts[i][chosen]));
    }
    // Slide and shape are numbered from 1 as the script wrote them. The link goes through
    // mediaLink, which drops files in the office's scratch folder.
    for (int i = 0; i + 2 < media.size(); i += 3)
        out.media.append({media[i].toInt(), media[i + 1].toInt(), mediaLink(media[i + 2])});
    d.scripted = std::move(out);
    return &*d.scripted;
}

// Invokes a Basic function and returns its array of arrays as lists of strings. Nullopt comes from
// a missing script, a result of another shape, or a UNO error. A DisposedException is rethrown,
// since it means the office itself is gone.
std::optional<QList<QStringList>> LibreOfficeEngine::runScript(const Reference<css::script::provider::XScript>& script,
                                                               const Sequence<Any>& args) {
    if (!script.is()) return std::nullopt;
    try {
        Sequence<sal_Int16> outIndex;
        Sequence<Any> outArgs;
        // invoke fills outIndex and outArgs, but they are not read.
        const Any result = script->invoke(args, outIndex, outArgs);
        QList<QStringList> parts;
        Sequence<Sequence<OUString>> strings;
        Sequence<Any> values;
        // A typed array of string arrays is taken directly; a Variant array is unpacked part by
        // part through stringsOf.
        if (result >>= strings) {
            for (const Sequence<OUString>& part : strings) {
                QStringList list;
                for (const OUString& v : part) list << qs(v);
                parts << list;
            }
        } else if (result >>= values) {
            for (const Any& part : values) parts << stringsOf(part);
        } else {
            return std::nullopt;
        }
        return parts;
    } catch (const css::lang::DisposedException&) {
        throw;
    } catch (const css::uno::Exception&) {
        return std::nullopt;
    }
}

// Reads, through ReadPages, each page's name and shape count and the clicks that run a program or
// jump to a bookmark. Nullopt comes when the script is unavailable or its lists do not match
// count.
std::optional<LibreOfficeEngine::PageFacts> LibreOfficeEngine::readPagesByScript(Doc& d, int count) {
    const Any document(d.comp);
    const std::optional<QList<QStringList>> parts = runScript(pagesScript(), Sequence<Any>(&document, 1));
    if (!parts || parts->size() != 3) return std::nullopt;
    PageFacts out;
    out.names = (*parts)[0];
    // A count that is not a number rejects the whole read before the lengths are compared.
    for (const QString& c : (*parts)[1]) {
        bool ok = false;
        out.shapeCounts << c.toInt(&ok);
        if (!ok) return std::nullopt;
    }
    const QStringList& found = (*parts)[2];
    if (out.names.size() != count || out.shapeCounts.size() != count || found.size() % 4 != 0) return std::nullopt;
    // Clicks are grouped by the slide number as written (from 1). The action number is cast to
    // pres::ClickAction, and the target is the shape's Bookmark string.
    for (int i = 0; i + 3 < found.size(); i += 4)
        out.clicks[found[i].toInt()].append({found[i + 1].toInt(), pres::ClickAction(found[i + 2].toInt()), found[i + 3]});
    return out;
}

std::optional<QList<SlideRecord>> LibreOfficeEngine::readShapesByScript(Doc& d, int count) {
    // Called only for its side effect: it makes sure shapesScript_ has been installed and looked
    // up before it is used below.
    slideScript();
    const Any document(d.comp);
    const std::optional<QList<QStringList>> parts = runScript(shapesScript_, Sequence<Any>(&document, 1));
    // ReadShapes returns counts, shapes and names in that order. The counts and names must have
    // one entry per slide, and the shapes must come in quadruples.
    if (!parts || parts->size() != 3 || (*parts)[0].size() != count || (*parts)[1].size() % 4 != 0 ||
        (*parts)[2].size() != count)
        return std::nullopt;
    QList<SlideRecord> out(count);
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        out[i].shapeCount = (*parts)[0][i].toInt(&ok);
        if (!ok) return std::nullopt;
        // A page's name becomes the record's key only when isSlideKey accepts it; otherwise the
        // key keeps its default.
        if (isSlideKey((*parts)[2][i])) out[i].key = (*parts)[2][i];
    }
    const QStringList& shapes = (*parts)[1];
    for (int i = 0; i + 3 < shapes.size(); i += 4) {
        const int slide = shapes[i].toInt(), shape = shapes[i + 1].toInt();
        QString state = shapes[i + 2];
        if (slide < 1 || slide > count) return std::nullopt;
        SlideRecord& r = out[slide - 1];
        // A leading "-" marks a hidden shape. For example, "-0" records shape k as hidden with no
        // click, and "-N" with N nonzero records both hidden and a click.
        if (state.startsWith('-')) {
            r.hiddenShapes.append(shape);
            state.remove(0, 1);
        }
        const int kind = state.toInt();
        // A zero action number adds no click. Any other number is turned, together with the
        // shape's Bookmark target, into a click by clickAction.
        if (kind != 0) r.clicks.append({shape, clickAction(pres::ClickAction(kind), ou(shapes[i + 3]))});
    }
    return out;
}

// Pairs each slide's cached name from d.slides with its notes. It uses the cached script read when
// it is available and falls back to one notes page per slide through UNO.
Result<QList<SlideNameAndNotes>> LibreOfficeEngine::slideNamesAndNotes(PresentationId p) {
    using List = QList<SlideNameAndNotes>;
    return run<List>([&]() -> Result<List> {
        Doc& d = doc(p);
        const int n = count(d);
        List out;
        out.reserve(n);
        // An empty presentation returns before any script is installed or run.
        if (n == 0) return out;
        if (const Doc::Scripted* read = readByScript(d, n)) {
            // The name comes from d.slides.value(i), so a slide missing there gets a
            // default-constructed record's name.
            for (int i = 0; i < n; ++i) out.append({d.slides.value(i).name, read->notes[i]});
            return out;
        }
        // The fallback costs several round trips a slide: the page, its notes page, the chosen
        // notes shape and its text.
        Reference<drawing::XDrawPages> all = pages(d);
        for (int i = 0; i < n; ++i) {
            const Reference<drawing::XShape> notes = notesShapeOf(
                Reference<pres::XPresentationPage>(all->getByIndex(i), UNO_QUERY_THROW)->getNotesPage());
            const QString text =
                notes.is() ? plainLines(qs(Reference<css::text::XTextRange>(notes, UNO_QUERY_THROW)->getString())) : QString();
            out.append({d.slides.value(i).name, text});
        }
        return out;
    });
}

// Exports one slide with a fresh PageExporter at the given pixel size. fitExport then forces the
// file to exactly that size.
Result<> LibreOfficeEngine::exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        if (pixels.width() < 1 || pixels.height() < 1) fail(QStringLiteral("invalid export size"));
        const QString path = absolutePath(jpegPath);
        const Reference<css::lang::XComponent> page(slide(d, index), UNO_QUERY_THROW);
        // The old file is removed first, so a failed export leaves no earlier picture at the path.
        QFile::remove(path);
        if (!PageExporter(smgr_, ctx_, pixels).write(page, path) || !fitExport(path, pixels))
            fail(QStringLiteral("cannot export slide %1 to %2").arg(index).arg(path));
        return {};
    });
}

// Exports consecutive slides from first (counted from 1), one path each. It returns one flag per
// path in the same order, and one slide's failure does not end the run.
Result<QList<bool>> LibreOfficeEngine::exportSlides(PresentationId p, int first, const QStringList& jpegPaths,
                                                    QSize pixels, const std::stop_token& stop) {
    return run<QList<bool>>([&]() -> Result<QList<bool>> {
        Doc& d = doc(p);
        if (pixels.width() < 1 || pixels.height() < 1) fail(QStringLiteral("invalid export size"));
        if (jpegPaths.isEmpty()) return QList<bool>();
        const int n = count(d);
        // For example, first 3 with four paths gives last 6. With five slides this fails with
        // "slides 3 to 6 are out of range (1 to 5)".
        const int last = first + int(jpegPaths.size()) - 1;
        if (first < 1 || last > n)
            fail(QStringLiteral("slides %1 to %2 are out of range (1 to %3)").arg(first).arg(last).arg(n));
        // One page list and one filter for the run: a slide then costs the office fewer calls
        // than a plain export, which makes its own filter and looks its slide up anew.
        const Reference<drawing::XDrawPages> all = pages(d);
        PageExporter exporter(smgr_, ctx_, pixels);
        QList<bool> written;
        for (int k = 0; k < jpegPaths.size(); ++k) {
            const QString path = absolutePath(jpegPaths[k]);
            // Every path is cleared, even after a stop, so a false flag never sits beside an old
            // picture.
            QFile::remove(path);
            // After a stop, the remaining slides are marked false without being exported, and the
            // watchdog is not armed for them.
            if (stop.stop_requested()) {
                written << false;
                continue;
            }
            // Each slide has the time a plain export has.
            watchdog_.arm(process_.pid(), settings_.callTimeoutMs);
            try {
                const Reference<css::lang::XComponent> page(all->getByIndex(first - 1 + k), UNO_QUERY_THROW);
                written << (exporter.write(page, path) && fitExport(path, pixels));
            } catch (const css::lang::DisposedException&) {
                // A disposed office ends the whole run.
                throw;
            } catch (const css::uno::RuntimeException&) {
                // The slide's own failure, unless the office went with it.
                if (watchdog_.fired() || !process_.running() || !bridgeAnswers()) throw;
                written << false;
            } catch (const css::uno::Exception&) {
                // Other UNO errors are that slide's own, so only its flag is false.
                written << false;
            }
        }
        return written;
    });
}

// ---- shapes ---------------------------------------------------------------------------------

ShapeInfo LibreOfficeEngine::info(const Reference<drawing::XShape>& shape) {
    // Classifies a shape by its service name and reads its name, visibility, geometry in points,
    // text, media link and click. A type that matches no branch keeps ShapeType's default.
    ShapeInfo out;
    const QString type = qs(shapeTypeOf(shape));
    Reference<beans::XPropertySet> ps(shape, UNO_QUERY_THROW);
    Reference<beans::XPropertySetInfo> psi = ps->getPropertySetInfo();
    const bool presentationObject = type.startsWith(QLatin1String("com.sun.star.presentation."));
    // Graphic shapes are tested first. A presentation placeholder of graphic type with no graphic
    // in it counts as a placeholder, not a picture.
    if (type.endsWith(QLatin1String(".GraphicObjectShape"))) {
        Reference<css::graphic::XGraphic> g;
        if (psi->hasPropertyByName(OUString("Graphic"))) ps->getPropertyValue(OUString("Graphic")) >>= g;
        out.type = (presentationObject && !g.is()) ? ShapeType::Placeholder : ShapeType::Picture;
    } else if (type.endsWith(QLatin1String(".MediaShape"))) {
        out.type = ShapeType::Media;
    } else if (presentationObject) {
        out.type = ShapeType::Placeholder;
    } else if (type == QLatin1String("com.sun.star.drawing.TextShape")) {
        out.type = ShapeType::TextBox;
    } else if (type == QLatin1String("com.sun.star.drawing.GroupShape")) {
        out.type = ShapeType::Group;
    } else if (type == QLatin1String("com.sun.star.drawing.RectangleShape") ||
               type == QLatin1String("com.sun.star.drawing.CustomShape") ||
               type == QLatin1String("com.sun.star.drawing.EllipseShape") ||
               type == QLatin1String("com.sun.star.drawing.PolyPolygonShape")) {
        out.type = ShapeType::AutoShape;
    }
    OUString name;
    if (psi->hasPropertyByName(OUString("Name"))) ps->getPropertyValue(OUString("Name")) >>= name;
    out.name = qs(name);
    // Visibility is read only where the property exists; otherwise out.visible keeps its default.
    if (psi->hasPropertyByName(OUString("Visible"))) ps->getPropertyValue(OUString("Visible")) >>= out.visible;
    const css::awt::Point pos = shape->getPosition();
    const css::awt::Size size = shape->getSize();
    out.geometry = QRectF(pointsFrom100thMm(pos.X), pointsFrom100thMm(pos.Y), pointsFrom100thMm(size.Width),
                          pointsFrom100thMm(size.Height));
    // Only placeholders, text boxes and auto shapes report text, and only when the shape offers a
    // text range. Pictures and groups never do.
    const bool textKind = out.type == ShapeType::Placeholder || out.type == ShapeType::TextBox || out.type == ShapeType::AutoShape;
    Reference<css::text::XTextRange> text(shape, UNO_QUERY);
    if (textKind && text.is()) {
        out.hasText = true;
        out.text = plainLines(qs(text->getString()));
    }
    if (out.type == ShapeType::Media && psi->hasPropertyByName(OUString("MediaURL"))) {
        OUString url;
        ps->getPropertyValue(OUString("MediaURL")) >>= url;
        out.mediaSource = mediaLink(qs(url));
    }
    // The click is read only for shapes that have an OnClick property.
    if (psi->hasPropertyByName(OUString("OnClick"))) out.click = clickOf(ps);
    return out;
}

// LibreOffice hands out the media stored inside a presentation as a link to the file it unpacked
// them into, in the scratch folder of the engine's own office process (its profile's temporary
// folder): such a file is no link of the presentation.
QString LibreOfficeEngine::mediaLink(const QString& url) const {
    // Returns the local file path of a media URL. It returns empty for a URL that is not a local
    // file, and for a file inside the office's scratch folder.
    const QUrl u(url);
    if (!u.isLocalFile()) return QString();
    const QString path = u.toLocalFile();
    const QString scratch = officeScratch();
    const auto inside = [](const QString& file, const QString& folder) {
        // An empty folder matches nothing, so with no known scratch folder every local file is
        // kept.
        return !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
    };
    const QFileInfo file(path);
    // This first test compares the paths as written. For example, scratch/x.mp4 is dropped here.
    if (inside(file.absoluteFilePath(), QDir(scratch).absolutePath())) return QString();
    const QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
    // This second test compares canonical paths, so a file reached through a symbolic link into
    // the scratch folder is also dropped. The "/" appended to the file's canonical folder lets a
    // file directly in the scratch folder match: "scratch/" starts with "scratch/".
    if (inside(canonical + QLatin1Char('/'), QDir(scratch).canonicalPath())) return QString();
    return path;
}

// Lists the media shapes of every slide with their links, numbered from 1. It uses the cached
// script read when it is available.
Result<QList<MediaShapeLink>> LibreOfficeEngine::mediaShapes(PresentationId p) {
    using List = QList<MediaShapeLink>;
    return run<List>([&]() -> Result<List> {
        Doc& d = doc(p);
        const int n = count(d);
        List out;
        if (n == 0) return out;
        if (const Doc::Scripted* read = readByScript(d, n)) return read->media;
        // Only the kind of each shape is asked (one round trip a shape), and the link of the
        // media shapes: not the whole description shapes() reads.
        Reference<drawing::XDrawPages> all = pages(d);
        const OUString media(".MediaShape");
        for (int i = 0; i < n; ++i) {
            Reference<drawing::XDrawPage> page(all->getByIndex(i), UNO_QUERY_THROW);
            const int shapes = page->getCount();
            for (int k = 0; k < shapes; ++k) {
                Reference<drawing::XShape> s(page->getByIndex(k), UNO_QUERY);
                // A shape whose query fails is skipped, but k still counts it, so the numbers
                // match the page's own order.
                if (!s.is() || !shapeTypeOf(s).endsWith(media)) continue;
                OUString url;
                Reference<beans::XPropertySet> ps(s, UNO_QUERY_THROW);
                if (ps->getPropertySetInfo()->hasPropertyByName(OUString("MediaURL")))
                    ps->getPropertyValue(OUString("MediaURL")) >>= url;
                out.append({i + 1, k + 1, mediaLink(qs(url))});
            }
        }
        return out;
    });
}

Result<int> LibreOfficeEngine::shapeCount(PresentationId p, int slideIndex) {
    return run<int>([&]() -> Result<int> { return int(slide(doc(p), slideIndex)->getCount()); });
}

// A go-to-slide click as callers see it: the slide it goes to where it stands now, not its key.
static void placeJump(ShapeInfo& shape, const std::function<int(const QString&)>& slideOfKey) {
    if (shape.click.kind != ClickKind::GotoSlide) return;
    shape.click.slide = slideOfKey(shape.click.address);
    shape.click.address.clear();
}

// Reads one shape and resolves its go-to-slide click through slideOfKey.
Result<ShapeInfo> LibreOfficeEngine::shape(PresentationId p, int slideIndex, int shapeIndex) {
    return run<ShapeInfo>([&]() -> Result<ShapeInfo> {
        Doc& d = doc(p);
        ShapeInfo out = info(shapeOf(d, slideIndex, shapeIndex));
        placeJump(out, [&](const QString& key) { return slideOfKey(d, key); });
        return out;
    });
}

Result<QList<ShapeInfo>> LibreOfficeEngine::shapes(PresentationId p, int slideIndex) {
    return run<QList<ShapeInfo>>([&]() -> Result<QList<ShapeInfo>> {
        Doc& d = doc(p);
        Reference<drawing::XDrawPage> page = slide(d, slideIndex);
        // The pages' names, read once for all the slide's go-to-slide clicks.
        std::optional<QStringList> names;
        const auto slideOf = [&](const QString& key) {
            if (!names) names = pageNames(d);
            // indexOf returns -1 for an unknown key, so such a click reports slide 0.
            return int(names->indexOf(key)) + 1;
        };
        QList<ShapeInfo> out;
        const int n = page->getCount();
        for (int i = 0; i < n; ++i) {
            out.append(info(Reference<drawing::XShape>(page->getByIndex(i), UNO_QUERY_THROW)));
            placeJump(out.last(), slideOf);
        }
        return out;
    });
}

Result<> LibreOfficeEngine::setShapeVisible(PresentationId p, int slideIndex, int shapeIndex, bool visible) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<beans::XPropertySet>(shapeOf(d, slideIndex, shapeIndex), UNO_QUERY_THROW)->setPropertyValue(OUString("Visible"), Any(visible));
        changed(d);
        return {};
    });
}

// Negative sizes are refused before the document is looked up; a zero width or height is accepted.
Result<> LibreOfficeEngine::setShapeGeometry(PresentationId p, int slideIndex, int shapeIndex, const QRectF& r) {
    return run<void>([&]() -> Result<> {
        if (r.width() < 0 || r.height() < 0) fail(QStringLiteral("invalid shape size"));
        Doc& d = doc(p);
        Reference<drawing::XShape> s = shapeOf(d, slideIndex, shapeIndex);
        place(s, r);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setShapeText(PresentationId p, int slideIndex, int shapeIndex, const QString& text) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XShape> s = shapeOf(d, slideIndex, shapeIndex);
        // Only shapes that info reports as having text may be written. A picture is refused even
        // if it offers a text range.
        if (!info(s).hasText) fail(QStringLiteral("the shape has no text frame"));
        Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->setString(ou(text));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setMediaSource(PresentationId p, int slideIndex, int shapeIndex, const QString& path) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XShape> s = shapeOf(d, slideIndex, shapeIndex);
        if (!shapeTypeOf(s).endsWith(OUString(".MediaShape"))) fail(QStringLiteral("the shape is not a media shape"));
        // The file is not checked for existence; the absolute path is stored as a file URL.
        const QString abs = absolutePath(path);
        Reference<beans::XPropertySet>(s, UNO_QUERY_THROW)->setPropertyValue(OUString("MediaURL"), Any(ou(fileUrl(abs))));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setClickAction(PresentationId p, int slideIndex, int shapeIndex, const ClickAction& action) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<beans::XPropertySet> ps(shapeOf(d, slideIndex, shapeIndex), UNO_QUERY_THROW);
        if (!ps->getPropertySetInfo()->hasPropertyByName(OUString("OnClick"))) fail(QStringLiteral("the shape takes no click action"));
        // A go-to-slide click is stored by the target's key rather than its number, and the range
        // is checked against the current slide count. Other kinds are stored as given.
        if (action.kind == ClickKind::GotoSlide) {
            // The click names its slide by the slide's key, which goes with the slide.
            if (action.slide < 1 || action.slide > count(d))
                fail(QStringLiteral("slide %1 is out of range (1 to %2)").arg(action.slide).arg(count(d)));
            setClick(ps, ClickAction{ClickKind::GotoSlide, keyOf(d, action.slide)});
        } else {
            setClick(ps, action);
        }
        changed(d);
        return {};
    });
}

// Creates a shape from the document's own factory, puts it on the page, and lets setup size and
// fill it. The return value is the page's shape count after the add.
Result<int> LibreOfficeEngine::appendShape(PresentationId p, int slideIndex, const char* service,
                                           const std::function<void(const Reference<drawing::XShape>&, Doc&)>& setup) {
    return run<int>([&]() -> Result<int> {
        Doc& d = doc(p);
        Reference<drawing::XDrawPage> page = slide(d, slideIndex);
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        Reference<drawing::XShape> s(factory->createInstance(OUString::createFromAscii(service)), UNO_QUERY_THROW);
        // The shape is on the page before setup runs, so a failing setup must take it off again.
        page->add(s);
        try {
            setup(s, d);
        } catch (...) {
            try {
                // An error while removing the shape is swallowed, so setup's own error is the one
                // that propagates.
                page->remove(s);
            } catch (...) {
            }
            throw;
        }
        changed(d);
        return int(page->getCount());
    });
}

Result<int> LibreOfficeEngine::addPicture(PresentationId p, int slideIndex, const QString& rawPath, const QRectF& r) {
    // The path is made absolute before run, and the setup lambda captures it by reference.
    const QString path = absolutePath(rawPath);
    return appendShape(p, slideIndex, "com.sun.star.drawing.GraphicObjectShape",
                       [&](const Reference<drawing::XShape>& s, Doc&) {
        // Any format the office reads will do (also those Qt does not, such as WMF).
        if (!QFileInfo(path).isFile()) fail(QStringLiteral("cannot read the picture %1: no such file").arg(path));
        Reference<css::graphic::XGraphicProvider> provider = css::graphic::GraphicProvider::create(ctx_);
        Reference<css::graphic::XGraphic> graphic =
            provider->queryGraphic(seq({prop("URL", Any(ou(fileUrl(path))))}));
        if (!graphic.is()) fail(QStringLiteral("cannot read the picture %1").arg(path));
        Reference<beans::XPropertySet>(s, UNO_QUERY_THROW)->setPropertyValue(OUString("Graphic"), Any(graphic));
        QSizeF size(r.width(), r.height());
        // A negative width or height means the picture's own size in that dimension; the other
        // dimension is kept as given.
        if (size.width() < 0 || size.height() < 0) {
            // The picture's own size: its pixels at its resolution, 96 dpi when it names none.
            Reference<beans::XPropertySet> gp(graphic, UNO_QUERY_THROW);
            css::awt::Size mm, px;
            gp->getPropertyValue(OUString("Size100thMM")) >>= mm;
            gp->getPropertyValue(OUString("SizePixel")) >>= px;
            // With no physical size, pixels count at 96 dpi. For example, 960×720 pixels becomes
            // 720×540 points.
            const double w = mm.Width > 0 ? pointsFrom100thMm(mm.Width) : px.Width * 72.0 / 96.0;
            const double h = mm.Height > 0 ? pointsFrom100thMm(mm.Height) : px.Height * 72.0 / 96.0;
            if (size.width() < 0) size.setWidth(w);
            if (size.height() < 0) size.setHeight(h);
        }
        place(s, QRectF(r.topLeft(), size));
    });
}

Result<int> LibreOfficeEngine::addRectangle(PresentationId p, int slideIndex, const QRectF& r, const QColor& fill) {
    // The rectangle has a solid fill in the given colour and no outline.
    return appendShape(p, slideIndex, "com.sun.star.drawing.RectangleShape", [&](const Reference<drawing::XShape>& s, Doc&) {
        place(s, r);
        Reference<beans::XPropertySet> ps(s, UNO_QUERY_THROW);
        ps->setPropertyValue(OUString("FillStyle"), Any(drawing::FillStyle_SOLID));
        ps->setPropertyValue(OUString("FillColor"), Any(rgb(fill)));
        ps->setPropertyValue(OUString("LineStyle"), Any(drawing::LineStyle_NONE));
    });
}

Result<int> LibreOfficeEngine::addTextBox(PresentationId p, int slideIndex, const QRectF& r, const QString& text) {
    // The box is placed before its text is set.
    return appendShape(p, slideIndex, "com.sun.star.drawing.TextShape", [&](const Reference<drawing::XShape>& s, Doc&) {
        place(s, r);
        Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->setString(ou(text));
    });
}

Result<int> LibreOfficeEngine::addMediaLink(PresentationId p, int slideIndex, const QString& rawPath, const QRectF& r) {
    const QString path = absolutePath(rawPath);
    // Only a link is stored; the media file is neither checked nor read.
    return appendShape(p, slideIndex, "com.sun.star.drawing.MediaShape", [&](const Reference<drawing::XShape>& s, Doc&) {
        place(s, r);
        Reference<beans::XPropertySet>(s, UNO_QUERY_THROW)->setPropertyValue(OUString("MediaURL"), Any(ou(fileUrl(path))));
    });
}

}  // namespace tv::office::lo
