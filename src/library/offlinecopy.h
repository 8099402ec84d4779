#pragma once
// The offline copy of a web page: the page's pictures, movies and scripts are downloaded into
// folders under the application's "thumbnails" folder, the page is pointed at the local copies,
// and its HTML text is returned. Every path here is built from outside input (a web address), so
// each one is made component by component from a safe alphabet and checked to stay inside
// "thumbnails": ".." and "." components, absolute paths, separators of either kind and very long
// names can never lead a write anywhere else.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tv::offline {

// Longest folder or file name component this copy makes, and most folder levels.
constexpr int kMaxComponentLength = 64;
constexpr int kMaxFolderLevels = 16;

// The address less its "http://" or "https://" prefix (any letter case) and less its query and
// fragment (from the first "?" or "#").
QString withoutSchemeAndQuery(const QString& address);

// The folder-safe name of an address: lower case, scheme, query and fragment dropped, split at
// "/" and "\", every "." removed, every character other than a-z, 0-9, "-", "_" and "~" turned
// into "_", empty components dropped, each component at most kMaxComponentLength characters
// (a longer one is cut and ends in a short digest of the whole, so two long names stay apart),
// at most kMaxFolderLevels levels. The components are joined by "/"; the result is a relative
// path with no empty, "." or ".." level (it is "" when nothing is left).
QString folderSafeName(const QString& address);

// One file name from outside input: characters outside a-z, A-Z, 0-9, ".", "-", "_" and "~"
// become "_", leading dots are dropped, and the length is limited as folderSafeName limits a
// component. `fallback` when nothing is left.
QString safeFileName(const QString& name, const QString& fallback);

// The local place of one downloaded resource (a picture, a movie, a script): the folder made from
// the address up to its last "/", and the file name after it ("index" when there is none).
struct LocalPlace {
    QString folder;  // relative to the copy root, "" for the root itself
    QString file;    // the full path of the local file
};
LocalPlace resourcePlace(const QString& copyRoot, const QString& address);

// True when `path`, cleaned of "." and ".." levels, lies strictly inside `root`.
bool isInside(const QString& root, const QString& path);

// The copy root of an application folder: appPath + "/thumbnails".
QString copyRoot(const QString& appPath);

// The local page file for a page address, and its folders created. A trailing ".htm" is removed
// from `address` itself, then a trailing ".html" (any letter case). The folder is made from the
// address up to its last "/" after the host, the file from the rest, or, when the rest is empty,
// from the last level of the address, with ".htm" appended. Empty when the folders cannot be made.
// With `dropPageEnding` off the address keeps its ".htm" or ".html" and the name is made from it.
QString pageFilePath(const QString& appPath, QString& address, bool dropPageEnding = true);

// Downloads an address as bytes; nothing when it cannot.
using Fetcher = std::function<std::optional<QByteArray>(const QString& address)>;

// The local copy of one resource: the file of resourcePlace, downloaded and written when it is
// missing or empty. The same path is tested and written. The local path when the copy is there
// (made now or before), "" when it could not be made.
QString copyResource(const QString& appPath, const QString& address, const Fetcher& fetch);

// The parts of a page that the copy reads and points elsewhere. Indexes count from 0.
class PageDocument {
public:
    virtual ~PageDocument() = default;
    virtual void waitUntilLoaded() = 0;
    virtual QStringList pictureAddresses() = 0;
    virtual void setPictureAddress(int index, const QString& address) = 0;
    virtual QStringList parameterValues() = 0;  // of the "PARAM" elements
    virtual QStringList scriptAddresses() = 0;
    virtual void setScriptAddress(int index, const QString& address) = 0;
    // Every link's address becomes the full address the document resolves it to.
    virtual void resolveLinks() = 0;
    virtual QString rootOuterHtml() = 0;
    // The outer HTML of the document's element `index` (0: the first); "" when there is none.
    virtual QString elementOuterHtml(int index) = 0;
};

// The offline copy of the page: pictures, then movie parameters ending in ".swf", then scripts
// are copied, each announced through `status` ("Capturing web page element k of n", "Capturing
// flash element k of n", "Capturing script element k of n"); pictures whose copy is there point
// at it, scripts point at "templates/" and their file name, links at their full addresses.
// Returns the root element's outer HTML, or, when that lacks "<html" or "<body", the first of the
// document's first three elements' that has both (the third's when none has).
QString scrape(PageDocument& page, const QString& appPath, const Fetcher& fetch,
               const std::function<void(const QString&)>& status);

}  // namespace tv::offline
