// The office engine's documents: opening, creating, closing, the per-slide records kept in the
// saved file, saving through a temporary file, page sizes, masters and templates.
#include "platform/office/lo/lo_engine.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>

#include <QCryptographicHash>
#include <QDateTime>

namespace tv::office::lo {

// ---- loading and saving ---------------------------------------------------------------------

Reference<css::lang::XComponent> LibreOfficeEngine::loadFile(const QString& path, const char* filter, bool hidden,
                                                             std::initializer_list<beans::PropertyValue> extra) {
    // A file the office made nothing of may be one behind a password rather than a damaged one.
    const auto notLoaded = [&](const QString& why) {
        if (asksForPassword(desktop_, path, filter))
            fail(QStringLiteral("cannot open %1: it is protected by a password").arg(path), kErrPasswordProtected);
        fail(QStringLiteral("cannot open %1%2").arg(path, why));
    };
    Reference<css::lang::XComponent> c;
    try {
        c = loadDocument(desktop_, path, hidden, filter, extra);
    } catch (const css::lang::IllegalArgumentException& e) {
        notLoaded(QStringLiteral(": ") + qs(e.Message));
    } catch (const css::io::IOException& e) {
        notLoaded(QStringLiteral(": ") + qs(e.Message));
    }
    if (!c.is()) notLoaded(QString());
    return c;
}

Reference<css::lang::XComponent> LibreOfficeEngine::load(const QString& path, const char* filter, bool hidden,
                                                         bool readOnly, bool asTemplate) {
    Reference<css::lang::XComponent> c =
        loadFile(path, filter, hidden, {prop("ReadOnly", Any(readOnly)), prop("AsTemplate", Any(asTemplate))});
    if (!Reference<pres::XPresentationSupplier>(c, UNO_QUERY).is() || !Reference<drawing::XDrawPagesSupplier>(c, UNO_QUERY).is()) {
        closeComponent(c);
        fail(QStringLiteral("%1 is not a presentation").arg(path));
    }
    return c;
}

Result<PresentationId> LibreOfficeEngine::open(const QString& rawPath, const OpenOptions& options) {
    return run<PresentationId>([&]() -> Result<PresentationId> {
        const QString path = absolutePath(rawPath);
        if (!QFileInfo(path).isFile()) fail(QStringLiteral("cannot open %1: no such file").arg(path));
        const SniffedFile s = sniffPresentation(path);
        const std::optional<const char*> filter = importFilter(path, s);
        if (!filter) fail(QStringLiteral("cannot open %1: not a presentation file").arg(path));
        Doc d;
        d.comp = load(path, *filter, true, options.readOnly, options.untitled);
        d.id = nextId_++;
        if (options.untitled)
            d.untitledNumber = nextUntitled_++;
        else
            d.path = path;
        d.readOnly = options.readOnly;
        d.format = s.format;
        d.masterTag = QStringLiteral("tv%1-%2#").arg(session_).arg(d.id);
        try {
            readRecords(d, path);
            if (options.slideSize) {
                const QSize want(hundredthMmFromPoints(options.slideSize->width()),
                                 hundredthMmFromPoints(options.slideSize->height()));
                if (!(options.slideSize->width() >= 1 && options.slideSize->height() >= 1))
                    fail(QStringLiteral("invalid slide size"));
                if (pageSize100(d) != want) resizePages(d, want, false);
            }
        } catch (...) {
            closeComponent(d.comp);
            throw;
        }
        d.modified = false;
        const int id = d.id;
        docs_.emplace(id, std::move(d));
        return PresentationId{id};
    });
}

Result<PresentationId> LibreOfficeEngine::add() {
    return run<PresentationId>([&]() -> Result<PresentationId> {
        Reference<frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
        Doc d;
        d.comp = loader->loadComponentFromURL(OUString("private:factory/simpress"), OUString("_blank"), 0,
                                              seq({prop("Hidden", Any(true))}));
        if (!d.comp.is()) fail(QStringLiteral("cannot create a presentation"));
        d.id = nextId_++;
        d.untitledNumber = nextUntitled_++;
        d.masterTag = QStringLiteral("tv%1-%2#").arg(session_).arg(d.id);
        d.empty = true;  // the new document's one slide stands in for "no slides"
        const int id = d.id;
        docs_.emplace(id, std::move(d));
        return PresentationId{id};
    });
}

Result<> LibreOfficeEngine::close(PresentationId p) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<css::lang::XComponent> c = d.comp;
        docs_.erase(p.value);
        closeComponent(c);
        giveMemoryBack();
        return {};
    });
}

Result<QString> LibreOfficeEngine::name(PresentationId p) {
    return run<QString>([&]() -> Result<QString> {
        const Doc& d = doc(p);
        if (d.path.isEmpty()) return QStringLiteral("Presentation%1").arg(d.untitledNumber);
        return QFileInfo(d.path).fileName();
    });
}

Result<QString> LibreOfficeEngine::fullName(PresentationId p) {
    return run<QString>([&]() -> Result<QString> {
        const Doc& d = doc(p);
        if (d.path.isEmpty()) return QStringLiteral("Presentation%1").arg(d.untitledNumber);
        return d.path;
    });
}

Result<bool> LibreOfficeEngine::isSaved(PresentationId p) {
    return run<bool>([&]() -> Result<bool> { return !doc(p).modified; });
}

Result<bool> LibreOfficeEngine::isReadOnly(PresentationId p) {
    return run<bool>([&]() -> Result<bool> {
        const Doc& d = doc(p);
        return d.readOnly || (!d.path.isEmpty() && !QFileInfo(d.path).isWritable());
    });
}

void LibreOfficeEngine::readRecords(Doc& d, const QString& file) {
    const int n = loCount(d);
    d.slides.clear();
    const std::optional<DeckRecords> records = storedRecords(d.comp);
    if (records && records->empty && n == 1) {
        d.empty = true;
        return;
    }
    const bool useRecords = records && records->slides.size() == n;
    // Every page's name and shape count and the shapes whose click runs a program or jumps to a
    // slide, in one run inside the office; page by page should it fail.
    const std::optional<PageFacts> facts = readPagesByScript(d, n);
    QStringList taken;
    QStringList names;  // as the office calls the pages now
    QStringList keys;
    QList<Jump> jumps;
    for (int i = 0; i < n; ++i) {
        SlideMeta m;
        Reference<drawing::XDrawPage> page;  // asked for only when a page needs more than the facts
        const auto pageAt = [&] {
            if (!page.is()) page = loPage(d, i);
            return page;
        };
        const SlideRecord* r = useRecords ? &records->slides[i] : nullptr;
        QString own;
        if (facts) own = facts->names[i];
        else if (Reference<css::container::XNamed> named{pageAt(), UNO_QUERY}; named.is()) own = qs(named->getName());
        names << own;
        keys << (r ? r->key : QString());
        if (r) {
            m.name = r->name;
            m.tags = r->tags;
        } else {
            // A name the document itself holds (an .odp keeps them); LibreOffice's automatic
            // "pageN" names are no names.
            static const QRegularExpression automatic(QStringLiteral("^page\\d+$"));
            if (!automatic.match(own).hasMatch()) m.name = own;
        }
        m.name = uniqueSlideName(m.name, taken);
        taken << m.name;
        d.slides.append(m);

        const int shapes = facts ? facts->shapeCounts[i] : int(pageAt()->getCount());
        // The clicks as the file holds them.
        const QList<PageFacts::Click> clicks =
            facts ? facts->clicks.value(i + 1) : pageClicks(pageAt());
        if (r && r->shapeCount == shapes) {
            if (!r->hiddenShapes.isEmpty() || !r->clicks.isEmpty()) restoreShapes(pageAt(), *r);
            // Records written before slides had keys name the slides of go-to-slide clicks by
            // their places; a click the records do not know (given elsewhere) is the file's.
            QList<int> known;
            for (const auto& [s, action] : r->clicks) {
                known << s;
                if (action.kind == ClickKind::Other) jumps.append({i, s - 1, action.address});
            }
            for (const PageFacts::Click& c : clicks)
                if (c.kind == pres::ClickAction_BOOKMARK && c.shape >= 1 && c.shape <= shapes && !known.contains(c.shape))
                    jumps.append({i, c.shape - 1, c.target});
            continue;
        }
        for (const PageFacts::Click& c : clicks) {
            if (c.shape < 1 || c.shape > shapes) continue;
            if (c.kind == pres::ClickAction_BOOKMARK) {
                jumps.append({i, c.shape - 1, c.target});
            } else if (c.kind == pres::ClickAction_PROGRAM && d.format == SaveFormat::Ppt &&
                       looksLikeHyperlinkTarget(c.target)) {
                // No records of ours: the .ppt filter reads a hyperlink click action back as
                // "run program", which the next .ppt save drops. Set it back to a hyperlink.
                Reference<beans::XPropertySet>(pageAt()->getByIndex(c.shape - 1), UNO_QUERY_THROW)
                    ->setPropertyValue(OUString("OnClick"), Any(pres::ClickAction_DOCUMENT));
            }
        }
    }
    settleJumps(d, file, names, keys, jumps);
}

QList<LibreOfficeEngine::PageFacts::Click> LibreOfficeEngine::pageClicks(const Reference<drawing::XDrawPage>& page) {
    QList<PageFacts::Click> out;
    const int shapes = page->getCount();
    for (int s = 0; s < shapes; ++s) {
        Reference<beans::XPropertySet> ps(page->getByIndex(s), UNO_QUERY);
        if (!ps.is() || !ps->getPropertySetInfo()->hasPropertyByName(OUString("OnClick"))) continue;
        pres::ClickAction a = pres::ClickAction_NONE;
        ps->getPropertyValue(OUString("OnClick")) >>= a;
        if (a != pres::ClickAction_PROGRAM && a != pres::ClickAction_BOOKMARK) continue;
        OUString target;
        ps->getPropertyValue(OUString("Bookmark")) >>= target;
        out.append({s + 1, a, qs(target)});
    }
    return out;
}

// What tells the slides of one file from those of every other: the first 16 hexadecimal digits
// of the SHA-1 of its bytes. The same file read again, or a copy of it, gives the same.
static QString fileOrigin(const QString& file) {
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly) || !hash.addData(&f)) return QString();
    return QString::fromLatin1(hash.result().toHex().left(16));
}

void LibreOfficeEngine::settleJumps(Doc& d, const QString& file, const QStringList& names, QStringList keys,
                                    const QList<Jump>& jumps) {
    const int n = int(names.size());
    QString origin;  // made when a slide first needs a key
    QList<int> targets;
    for (const Jump& j : jumps) {
        if (isSlideKey(j.target)) {
            targets << -2;  // a key already: nothing to change
            continue;
        }
        const int t = slideNamed(names, j.target);
        targets << t;
        if (t < 0 || !keys[t].isEmpty()) continue;
        if (origin.isEmpty()) origin = fileOrigin(file);
        if (origin.isEmpty()) origin = keyOrigin_ + QStringLiteral("x") + QString::number(nextKey_++);
        keys[t] = uniqueSlideKey(slideKey(origin, t + 1), keys);
    }
    // The slides by their keys first: the clicks are set to them once every target is known.
    for (int i = 0; i < n; ++i)
        if (!keys[i].isEmpty() && names[i] != keys[i])
            Reference<css::container::XNamed>(loPage(d, i), UNO_QUERY_THROW)->setName(ou(keys[i]));
    for (int k = 0; k < jumps.size(); ++k) {
        const Jump& j = jumps[k];
        QString target;
        if (targets[k] >= 0) target = keys[targets[k]];
        else if (targets[k] == -1 && namesAPlace(j.target)) target = QString::fromLatin1(kNoSlideKey);
        if (target.isEmpty()) continue;  // a key already, or a shape's name: as it is
        Reference<beans::XPropertySet> ps(loPage(d, j.slide)->getByIndex(j.shape), UNO_QUERY_THROW);
        ps->setPropertyValue(OUString("OnClick"), Any(pres::ClickAction_BOOKMARK));
        ps->setPropertyValue(OUString("Bookmark"), Any(ou(target)));
    }
}

QStringList LibreOfficeEngine::pageNames(const Doc& d) {
    QStringList out;
    for (const OUString& name : Reference<css::container::XNameAccess>(pages(d), UNO_QUERY_THROW)->getElementNames())
        out << qs(name);
    return out;
}

int LibreOfficeEngine::slideOfKey(Doc& d, const QString& key) {
    if (key.isEmpty() || d.empty) return 0;
    return int(pageNames(d).indexOf(key)) + 1;
}

QString LibreOfficeEngine::keyOf(Doc& d, int index) {
    Reference<css::container::XNamed> named(slide(d, index), UNO_QUERY_THROW);
    const QString name = qs(named->getName());
    if (isSlideKey(name)) return name;
    const QString key = uniqueSlideKey(slideKey(keyOrigin_, nextKey_++), pageNames(d));
    named->setName(ou(key));
    return key;
}

void LibreOfficeEngine::writeRecords(Doc& d) {
    DeckRecords records;
    records.empty = d.empty;
    if (!d.empty) {
        const int n = loCount(d);
        // Every shape's state in one run inside the office; shape by shape should it fail.
        const std::optional<QList<SlideRecord>> read = readShapesByScript(d, n);
        for (int i = 0; i < n; ++i) {
            if (read) {
                SlideRecord r = (*read)[i];
                r.name = d.slides.value(i).name;
                r.tags = d.slides.value(i).tags;
                records.slides.append(r);
                continue;
            }
            Reference<drawing::XDrawPage> page = loPage(d, i);
            SlideRecord r;
            r.name = d.slides.value(i).name;
            r.tags = d.slides.value(i).tags;
            r.shapeCount = page->getCount();
            if (const QString name = qs(Reference<css::container::XNamed>(page, UNO_QUERY_THROW)->getName()); isSlideKey(name))
                r.key = name;
            for (int s = 0; s < r.shapeCount; ++s) {
                Reference<beans::XPropertySet> ps(page->getByIndex(s), UNO_QUERY);
                if (!ps.is()) continue;
                Reference<beans::XPropertySetInfo> psi = ps->getPropertySetInfo();
                bool visible = true;
                if (psi->hasPropertyByName(OUString("Visible"))) ps->getPropertyValue(OUString("Visible")) >>= visible;
                if (!visible) r.hiddenShapes.append(s + 1);
                if (psi->hasPropertyByName(OUString("OnClick"))) {
                    const ClickAction a = clickOf(ps);
                    if (a.kind != ClickKind::None) r.clicks.append({s + 1, a});
                }
            }
            records.slides.append(r);
        }
    }
    setStoredRecords(d.comp, records);
}

// A store that failed, with the office's own word for why when it gave one. Only its word counts:
// what is free on the volume once the office has taken its unfinished files away tells nothing.
[[noreturn]] static void failedStore(const QString& path, const QString& message, std::optional<quint32> officeCode) {
    fail(QStringLiteral("cannot save %1: %2").arg(path, message),
         officeCode && isOutOfSpace(*officeCode) ? qint32(kErrDiskFull) : qint32(kErrNone));
}

// Writes the document to `path` through a temporary file beside it, renamed over the target
// only when the whole write succeeded, so a failed save never damages the file that was there.
// What stores cut short left (the program or the office killed in the middle) goes first: the
// temporary files of earlier saves of the same target, and whatever the stores recorded by an
// office that has ended left beside their targets.
//
// The store is recorded while it runs (the office's process id is in the name of the safe-save
// file it writes beside the target): when the office dies in the middle, the record stays, and
// the next start or store removes that file. The record goes when the office returned, done or
// failed (it takes its own file away then), and stays when the call broke off with the office.
void LibreOfficeEngine::store(Doc& d, const QString& rawPath, SaveFormat format) {
    const QString path = absolutePath(rawPath);
    const QFileInfo target(path);
    if (!target.dir().exists()) fail(QStringLiteral("cannot save %1: the folder does not exist").arg(path));
    removeTemporariesBeside(target);
    removeUnfinishedStores(storeRecords());
    writeRecords(d);
    const QString temp = temporaryNameBeside(target);
    Reference<frame::XStorable> storable(d.comp, UNO_QUERY_THROW);
    const QString record = beginStoreRecord(
        storeRecords(), StoreRecord{path, qint64(process_.pid()), QDateTime::currentMSecsSinceEpoch(), settings_.callTimeoutMs});
    const auto failed = [&](const QString& message, std::optional<quint32> officeCode) {
        QFile::remove(temp);
        endStoreRecord(record);
        failedStore(path, message, officeCode);
    };
    try {
        storable->storeToURL(ou(fileUrl(temp)), seq({prop("FilterName", Any(OUString::createFromAscii(filterFor(format)))),
                                                     prop("Overwrite", Any(true))}));
    } catch (const css::task::ErrorCodeIOException& e) {
        failed(messageOf(e), quint32(e.ErrCode));
    } catch (const css::io::IOException& e) {
        failed(messageOf(e), storeErrorCode(qs(e.Message)));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (QFileInfo(temp).size() <= 0) failed(QStringLiteral("nothing was written"), std::nullopt);
    // The new file keeps the old one's access rights where the volume keeps any: a volume that has
    // none (a FAT memory stick) refuses them, and the save must still go through there, as
    // QSaveFile's does.
    if (target.exists()) (void)QFile::setPermissions(temp, QFile::permissions(path));
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        failed(QString::fromLocal8Bit(std::strerror(errno)), std::nullopt);
    endStoreRecord(record);
}

Result<> LibreOfficeEngine::save(PresentationId p) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        if (d.path.isEmpty()) fail(QStringLiteral("the presentation has no file name yet"));
        if (d.readOnly) fail(QStringLiteral("the presentation is read-only"));
        store(d, d.path, d.format);
        d.modified = false;
        return {};
    });
}

Result<> LibreOfficeEngine::saveAs(PresentationId p, const QString& path, const SaveOptions& options) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        store(d, path, options.format);
        d.path = absolutePath(path);
        d.format = options.format;
        d.embedFonts = options.embedTrueTypeFonts;
        d.readOnly = false;
        d.modified = false;
        return {};
    });
}

Result<> LibreOfficeEngine::saveCopyAs(PresentationId p, const QString& path, const SaveOptions& options) {
    return run<void>([&]() -> Result<> {
        store(doc(p), path, options.format);
        return {};
    });
}

// ---- page size, masters, templates ----------------------------------------------------------

QSize LibreOfficeEngine::pageSize100(const Doc& d) {
    Reference<beans::XPropertySet> ps(loPage(d, 0), UNO_QUERY_THROW);
    sal_Int32 w = 0, h = 0;
    ps->getPropertyValue(OUString("Width")) >>= w;
    ps->getPropertyValue(OUString("Height")) >>= h;
    return QSize(w, h);
}

// `scale`: the objects on the slides are scaled with the page, as a page setup change does;
// else only the page size changes.
void LibreOfficeEngine::resizePages(Doc& d, QSize size100, bool scale) {
    if (scale) {
        toNormal(d);
        dispatch(d, ".uno:AttributePageSize",
                 seq({prop("AttributePageSize.Width", Any(sal_Int32(size100.width()))),
                      prop("AttributePageSize.Height", Any(sal_Int32(size100.height())))}));
    }
    if (pageSize100(d) != size100) {
        Reference<beans::XPropertySet> ps(loPage(d, 0), UNO_QUERY_THROW);
        ps->setPropertyValue(OUString("Width"), Any(sal_Int32(size100.width())));
        ps->setPropertyValue(OUString("Height"), Any(sal_Int32(size100.height())));
    }
    if (pageSize100(d) != size100) fail(QStringLiteral("the slide size cannot be changed"));
}

Result<QSizeF> LibreOfficeEngine::slideSize(PresentationId p) {
    return run<QSizeF>([&]() -> Result<QSizeF> {
        const QSize s = pageSize100(doc(p));
        return QSizeF(pointsFrom100thMm(s.width()), pointsFrom100thMm(s.height()));
    });
}

Result<> LibreOfficeEngine::setSlideSize(PresentationId p, QSizeF points) {
    return run<void>([&]() -> Result<> {
        if (!(points.width() >= 1 && points.height() >= 1)) fail(QStringLiteral("invalid slide size"));
        Doc& d = doc(p);
        const QSize want(hundredthMmFromPoints(points.width()), hundredthMmFromPoints(points.height()));
        if (pageSize100(d) != want) {
            // The page only: shapes keep their positions and sizes, as the interface says.
            resizePages(d, want, false);
            changed(d);
        }
        return {};
    });
}

void LibreOfficeEngine::uniquifyMasters(Doc& d) {
    static const QRegularExpression ours(QStringLiteral("^(tv[0-9a-f]+-\\d+#)+"));
    Reference<drawing::XMasterPagesSupplier> mps(d.comp, UNO_QUERY_THROW);
    Reference<drawing::XDrawPages> masters = mps->getMasterPages();
    const int n = masters->getCount();
    for (int i = 0; i < n; ++i) {
        Reference<css::container::XNamed> named(masters->getByIndex(i), UNO_QUERY_THROW);
        const QString current = qs(named->getName());
        if (current.startsWith(d.masterTag)) continue;
        QString base = current;
        base.remove(ours);
        named->setName(ou(d.masterTag + base));
    }
}

Result<> LibreOfficeEngine::setMasterBackground(PresentationId p, const QColor& colour) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        Reference<drawing::XDrawPages> masters = Reference<drawing::XMasterPagesSupplier>(d.comp, UNO_QUERY_THROW)->getMasterPages();
        for (int i = 0; i < masters->getCount(); ++i) {
            Reference<beans::XPropertySet> bg(factory->createInstance(OUString("com.sun.star.drawing.Background")), UNO_QUERY_THROW);
            bg->setPropertyValue(OUString("FillStyle"), Any(drawing::FillStyle_SOLID));
            bg->setPropertyValue(OUString("FillColor"), Any(rgb(colour)));
            Reference<beans::XPropertySet>(masters->getByIndex(i), UNO_QUERY_THROW)->setPropertyValue(OUString("Background"), Any(bg));
        }
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::applyTemplate(PresentationId p, const QString& rawPath) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        const QString path = absolutePath(rawPath);
        // Read as an opening reads it: by LibreOffice's own detection where the extension tells
        // (a PowerPoint 95 deck has a filter of its own), by its content where it misleads.
        const SniffedFile s = sniffPresentation(path);
        const std::optional<const char*> filter = importFilter(path, s);
        if (!QFileInfo(path).isFile() || !filter) fail(QStringLiteral("cannot open the template %1").arg(path));
        // The template's design arrives with a copy of its first slide; every slide then takes
        // its master, and the copy and the masters no slide uses any more go again.
        Doc t;
        t.comp = load(path, *filter, true, true, false);  // read only: templates may sit in read-only folders
        t.id = -1;
        t.masterTag = QStringLiteral("tv%1-t%2#").arg(session_).arg(nextId_++);
        struct Closer {
            Reference<css::lang::XComponent> c;
            ~Closer() {
                try {
                    closeComponent(c);
                } catch (...) {
                }
            }
        } closer{t.comp};

        const int before = loCount(d);
        pasteCopies(t, 0, 0, d, before);  // after the last LibreOffice page
        if (loCount(d) != before + 1) fail(QStringLiteral("the template could not be applied"));
        Reference<drawing::XDrawPage> carrier = loPage(d, before);
        Reference<drawing::XDrawPage> master = Reference<drawing::XMasterPageTarget>(carrier, UNO_QUERY_THROW)->getMasterPage();
        for (int i = 0; i < before; ++i)
            Reference<drawing::XMasterPageTarget>(loPage(d, i), UNO_QUERY_THROW)->setMasterPage(master);
        // A slide given another master keeps drawing the old background until its layout is
        // set again, which ties it to the new master's styles.
        for (int i = 0; i < before; ++i) {
            Reference<beans::XPropertySet> ps(loPage(d, i), UNO_QUERY_THROW);
            ps->setPropertyValue(OUString("Layout"), ps->getPropertyValue(OUString("Layout")));
        }
        pages(d)->remove(carrier);
        // Masters no slide uses any more go (compared by name: the bridge may hand out more than
        // one proxy for a page).
        const OUString keep = Reference<css::container::XNamed>(master, UNO_QUERY_THROW)->getName();
        Reference<drawing::XDrawPages> masters = Reference<drawing::XMasterPagesSupplier>(d.comp, UNO_QUERY_THROW)->getMasterPages();
        for (int i = masters->getCount() - 1; i >= 0; --i) {
            Reference<drawing::XDrawPage> m(masters->getByIndex(i), UNO_QUERY_THROW);
            if (Reference<css::container::XNamed>(m, UNO_QUERY_THROW)->getName() != keep) masters->remove(m);
        }
        changed(d);
        return {};
    }, settings_.callTimeoutMs);
}

}  // namespace tv::office::lo
