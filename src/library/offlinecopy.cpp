/*
 * Turns web addresses into paths under the copy root and downloads page resources there. Each
 * address is stripped of its scheme, query and fragment, split at either kind of slash, and
 * rebuilt from components limited to a small alphabet and length. The resulting path is checked
 * with isInside before anything is created or written. resourcePlace and pageFilePath share this
 * path building, copyResource fetches into the place that resourcePlace gives, and scrape runs
 * copyResource over a PageDocument's pictures, parameters and scripts before it rewrites the
 * document and reads its HTML.
 */
#include "library/offlinecopy.h"

#include "core/fileutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace tv::offline {
namespace {

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// Cuts a component to `longest` characters, ending a cut one in a digest of the whole.
QString limitLength(const QString& component, qsizetype longest = kMaxComponentLength) {
    if (component.size() <= longest) return component;
    // A longer component keeps its first longest-9 characters, then "_" and the first 8 hex digits
    // of its SHA-1, so the result is exactly `longest` long: with 64, a 100-character name becomes
    // 55 + 1 + 8 characters, and two names sharing a long prefix still differ in the digest.
    const QByteArray digest =
        QCryptographicHash::hash(component.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return component.left(longest - 9) + u'_' + QString::fromLatin1(digest);
}

QString safeComponent(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (QChar c : raw) {
        // Dots are dropped, not replaced, so "." and ".." levels become empty and the caller
        // discards them; "example.com" becomes "examplecom".
        if (c == u'.') continue;
        const char16_t u = c.unicode();
        // Upper case letters are not in the kept set; both callers lower the text first.
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_' ||
                          u == u'~';
        out += kept ? c : QChar(u'_');
    }
    return limitLength(out);
}

QStringList safeComponents(const QString& address) {
    const QString s = withoutSchemeAndQuery(address).toLower();
    QStringList levels;
    QString level;
    // Each finished level is made safe; empty levels are skipped and levels past kMaxFolderLevels
    // are dropped, so "a//../b" gives "a" and "b".
    auto flush = [&] {
        const QString safe = safeComponent(level);
        level.clear();
        if (!safe.isEmpty() && levels.size() < kMaxFolderLevels) levels << safe;
    };
    for (QChar c : s) {
        if (isSeparator(c))
            flush();
        else
            level += c;
    }
    flush();
    return levels;
}

QString joinUnder(const QString& root, const QString& relative) {
    // An empty relative part gives the root itself, with no trailing slash.
    return relative.isEmpty() ? root : root + u'/' + relative;
}

}  // namespace

QString withoutSchemeAndQuery(const QString& address) {
    QString s = address;
    // At most one scheme prefix is removed, matched without regard to letter case.
    for (const QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (s.startsWith(scheme, Qt::CaseInsensitive)) {
            s = s.mid(scheme.size());
            break;
        }
    }
    qsizetype end = s.indexOf(u'?');
    const qsizetype hash = s.indexOf(u'#');
    // The cut is made at whichever of "?" and "#" comes first: "a/b#x?y" gives "a/b".
    if (hash >= 0 && (end < 0 || hash < end)) end = hash;
    return end >= 0 ? s.left(end) : s;
}

QString folderSafeName(const QString& address) { return safeComponents(address).join(u'/'); }

QString safeFileName(const QString& name, const QString& fallback) {
    QString out;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'.' || u == u'-' || u == u'_' || u == u'~';
        out += kept ? c : QChar(u'_');
    }
    while (out.startsWith(u'.')) out.remove(0, 1);
    out = limitLength(out);
    return out.isEmpty() ? fallback : out;
}

QString copyRoot(const QString& appPath) { return appFile(appPath, QStringLiteral("thumbnails")); }

bool isInside(const QString& root, const QString& path) {
    const QString r = QDir::cleanPath(root);
    const QString p = QDir::cleanPath(path);
    // Equal paths do not count as inside, and a root of "/" gets no second slash. Cleaning first
    // resolves "..", so "/r/a/../../x" becomes "/x" and is not inside "/r".
    if (r.isEmpty() || p.size() <= r.size()) return false;
    return p.startsWith(r == QLatin1String("/") ? r : r + u'/');
}

LocalPlace resourcePlace(const QString& root, const QString& address) {
    const QString s = withoutSchemeAndQuery(address);
    qsizetype p = -1;
    // The last separator of either kind splits the folder from the file name; with none, the whole
    // rest is the folder and the file is "index", so "host" maps to root/host/index.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (isSeparator(s.at(i))) {
            p = i;
            break;
        }
    }
    const QString directory = p >= 0 ? s.left(p) : s;
    const QString name = p >= 0 ? s.mid(p + 1) : QString();
    LocalPlace place;
    place.folder = folderSafeName(directory);
    place.file = joinUnder(joinUnder(root, place.folder), safeFileName(name, QStringLiteral("index")));
    // An empty LocalPlace tells callers that the address gave no usable place.
    if (!isInside(root, place.file)) return {};
    return place;
}

QString pageFilePath(const QString& appPath, QString& address, bool dropPageEnding) {
    // `address` is changed in place, so the caller gets it back without its ending; "x.html"
    // passes the ".htm" test and is chopped by the ".html" test.
    if (dropPageEnding && address.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) address.chop(4);
    if (dropPageEnding && address.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) address.chop(5);
    const QString s = withoutSchemeAndQuery(address);
    qsizetype p = -1;
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        if (isSeparator(s.at(i))) {
            p = i;
            break;
        }
    }
    const QString directory = p >= 0 ? s.left(p) : s;
    const QStringList folderLevels = safeComponents(directory);
    const QString folder = folderLevels.join(u'/');
    // The file part is lower cased and loses its dots like a folder level, so "Page.Asp" becomes
    // "pageasp".
    QString file = p >= 0 ? safeComponent(s.mid(p + 1).toLower()) : QString();
    // A trailing slash, or an address with no slash, leaves no file part; the last folder level
    // then names the file, so "host/a/" gives folder "host/a" and file "a.htm".
    if (file.isEmpty()) {
        const QStringList whole = safeComponents(s);
        file = whole.isEmpty() ? QStringLiteral("index") : whole.last();
    }
    // A long name is cut before the ending, so the page keeps its ".htm".
    const QString ending = QStringLiteral(".htm");
    // 60 characters plus ".htm" keeps the file name within kMaxComponentLength.
    file = limitLength(file, kMaxComponentLength - ending.size()) + ending;
    const QString root = copyRoot(appPath);
    const QString path = joinUnder(joinUnder(root, folder), file);
    if (!isInside(root, path)) return {};
    // Folders are made only after the path has passed the isInside check; a failure of either step
    // gives an empty path.
    if (!QDir().mkpath(root) || !makeFolders(root, folder)) return {};
    return path;
}

QString copyResource(const QString& appPath, const QString& address, const Fetcher& fetch) {
    const QString root = copyRoot(appPath);
    const LocalPlace place = resourcePlace(root, address);
    if (place.file.isEmpty()) return {};
    const QFileInfo existing(place.file);
    // A non-empty file already in place is reused without fetching; an empty one is fetched again.
    if (existing.isFile() && existing.size() > 0) return place.file;
    // Folders are made before the fetcher is tested, so they remain even when there is no fetcher.
    if (!QDir().mkpath(root) || !makeFolders(root, place.folder)) return {};
    if (!fetch) return {};
    const std::optional<QByteArray> bytes = fetch(address);
    if (!bytes) return {};
    // writeFileAtomically reports success as 0; any other value gives an empty result.
    if (writeFileAtomically(place.file, *bytes) != 0) return {};
    return place.file;
}

QString scrape(PageDocument& page, const QString& appPath, const Fetcher& fetch,
               const std::function<void(const QString&)>& status) {
    auto say = [&](const QString& what, int k, int n) {
        if (status) status(QStringLiteral("Capturing %1 element %2 of %3").arg(what).arg(k).arg(n));
    };
    page.waitUntilLoaded();

    const QStringList pictures = page.pictureAddresses();
    // localPictures keeps the same indexes as pictures so that each copy can be written back to
    // its own element; entries left empty are not rewritten.
    QStringList localPictures(pictures.size());
    for (int k = 0; k < pictures.size(); ++k) {
        say(QStringLiteral("web page"), k + 1, int(pictures.size()));
        if (!pictures[k].isEmpty()) localPictures[k] = copyResource(appPath, pictures[k], fetch);
    }

    const QStringList parameters = page.parameterValues();
    for (int k = 0; k < parameters.size(); ++k) {
        say(QStringLiteral("flash"), k + 1, int(parameters.size()));
        // Parameters that do not end in ".swf" are counted in the status but not copied.
        if (parameters[k].endsWith(QLatin1String(".swf"), Qt::CaseInsensitive))
            copyResource(appPath, parameters[k], fetch);
    }

    const QStringList scripts = page.scriptAddresses();
    for (int k = 0; k < scripts.size(); ++k) {
        say(QStringLiteral("script"), k + 1, int(scripts.size()));
        if (scripts[k].isEmpty()) continue;
        copyResource(appPath, scripts[k], fetch);
        // The script's new address takes the file name that resourcePlace gives, computed again
        // here from the copy root.
        const LocalPlace place = resourcePlace(copyRoot(appPath), scripts[k]);
        page.setScriptAddress(k, QStringLiteral("templates/") + QFileInfo(place.file).fileName());
    }

    // Picture addresses are rewritten only after all three lists have been read and copied.
    for (int k = 0; k < localPictures.size(); ++k)
        if (!localPictures[k].isEmpty()) page.setPictureAddress(k, localPictures[k]);
    page.resolveLinks();

    auto complete = [](const QString& html) {
        const QString lower = html.toLower();
        return lower.contains(QLatin1String("<html")) && lower.contains(QLatin1String("<body"));
    };
    QString html = page.rootOuterHtml();
    // Elements 0, 1 and 2 are tried in turn while the text lacks "<html" or "<body"; when none has
    // both, the last one tried is returned.
    for (int e = 0; e < 3 && !complete(html); ++e) html = page.elementOuterHtml(e);
    return html;
}

}  // namespace tv::offline
