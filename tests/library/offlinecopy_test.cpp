// The offline copy of a page: the names made from web addresses, which must stay inside the copy
// folder whatever the address holds, and the copy of a page's parts.
#include "library/offlinecopy.h"
#include "library_fixture.h"
#include "support/test_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace tv::offline {
namespace {

// A 300-letter run for the length tests; names built from it differ only in the letter that
// follows it, so a cut that kept just the front would make them equal.
const QString kLong = QString(300, u'a');

TEST(OfflineCopy, FolderSafeNames) {
    struct Case {
        QString address;
        QString expected;
    } cases[] = {
        {"HTTP://WWW.Example.COM/Pics/Sub/", "wwwexamplecom/pics/sub"},
        {"https://www.example.com/pics", "wwwexamplecom/pics"},       // https like http
        {"http://host/a/../../etc", "host/a/etc"},                    // ".." levels vanish
        {"http://host/./a//b", "host/a/b"},
        {"/etc/passwd", "etc/passwd"},                                // no absolute path
        {"\\\\server\\share\\x", "server/share/x"},
        {"file:///root/.ssh", "file_/root/ssh"},
        {"http://127.0.0.1:8080/p", "127001_8080/p"},
        {"http://host/a b?x=../../y#frag", "host/a_b"},               // query and fragment dropped
        {"http://host/\xC3\xA9t\xC3\xA9", "host/_t_"},
        {"....", ""},
        {"", ""},
    };
    // The address is streamed with each failure so the failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(folderSafeName(c.address), c.expected) << c.address.toStdString();
}

// The two addresses differ only after 300 letters, yet their names must still differ after the
// cut, and no single "/" level may pass kMaxComponentLength.
TEST(OfflineCopy, LongNamesAreCutButStayApart) {
    const QString a = folderSafeName("http://host/" + kLong + "x");
    const QString b = folderSafeName("http://host/" + kLong + "y");
    EXPECT_NE(a, b);
    for (const QString& n : {a, b}) {
        for (const QString& level : n.split('/')) EXPECT_LE(level.size(), kMaxComponentLength);
    }
    // The host plus 100 "/d" levels makes 101 levels, and the name is expected to be held to
    // exactly kMaxFolderLevels of them.
    QString deep = "http://host";
    for (int i = 0; i < 100; ++i) deep += "/d";
    EXPECT_EQ(folderSafeName(deep).split('/').size(), kMaxFolderLevels);
    // A file name with a too-long stem and an extension is held to the same per-level limit.
    EXPECT_LE(safeFileName(kLong + ".png", "index").size(), kMaxComponentLength);
}

// Only the computed path is checked here, nothing on disk. Each case must give the exact file, lie
// strictly inside the root, and already be in QDir::cleanPath form, so no ".", ".." or doubled "/"
// is left. A missing file name becomes "index", a leading dot is dropped, and "%2F" stays
// undecoded with "%" turned to "_".
TEST(OfflineCopy, ResourcePlacesStayInsideTheRoot) {
    const QString root = "/app/thumbnails";
    struct Case {
        QString address;
        QString file;
    } cases[] = {
        {"http://www.example.com/img/logo.png", "/app/thumbnails/wwwexamplecom/img/logo.png"},
        {"HTTPS://www.example.com/img/logo.png", "/app/thumbnails/wwwexamplecom/img/logo.png"},
        {"http://host/a.js?v=1", "/app/thumbnails/host/a.js"},
        {"http://host", "/app/thumbnails/host/index"},                  // no file name
        {"http://host/dir/", "/app/thumbnails/host/dir/index"},
        {"http://host/../../../etc/passwd", "/app/thumbnails/host/etc/passwd"},
        {"http://host/x/..", "/app/thumbnails/host/x/index"},
        {"http://host/x/...", "/app/thumbnails/host/x/index"},
        {"/etc/passwd", "/app/thumbnails/etc/passwd"},
        {"..\\..\\evil.exe", "/app/thumbnails/evil.exe"},
        {"http://host/.bashrc", "/app/thumbnails/host/bashrc"},
        {"http://host/a%2F..%2Fb.png", "/app/thumbnails/host/a_2F.._2Fb.png"},
    };
    // The three checks together show that no case, however it mixes "..", backslashes or an
    // absolute path, can leave the root.
    for (const Case& c : cases) {
        const LocalPlace place = resourcePlace(root, c.address);
        EXPECT_EQ(place.file, c.file) << c.address.toStdString();
        EXPECT_TRUE(isInside(root, place.file)) << c.address.toStdString();
        EXPECT_EQ(QDir::cleanPath(place.file), place.file) << c.address.toStdString();
    }
}

// Insideness compares whole path levels, not string prefixes: the root itself is not inside, a
// ".." that climbs out is refused, and "thumbnailsX" does not count as under "thumbnails".
TEST(OfflineCopy, InsideCheck) {
    EXPECT_TRUE(isInside("/app/thumbnails", "/app/thumbnails/a"));
    EXPECT_FALSE(isInside("/app/thumbnails", "/app/thumbnails"));
    EXPECT_FALSE(isInside("/app/thumbnails", "/app/thumbnails/../x"));
    EXPECT_FALSE(isInside("/app/thumbnails", "/app/thumbnailsX/a"));
    EXPECT_FALSE(isInside("/app/thumbnails", "/etc/passwd"));
}

// pageFilePath rewrites the address it is given by dropping a ".htm" or ".html" ending. It returns
// a file under the base folder's "thumbnails" copy root, always ending in ".htm", and creates the
// folders leading to it.
TEST(OfflineCopy, PageFiles) {
    libtest::LibraryDir dir;
    const QString root = dir.at("thumbnails");
    struct Case {
        QString address;
        QString shortened;  // what the caller's text becomes
        QString file;       // relative to the copy root
    } cases[] = {
        {"http://www.example.com/news/today.htm", "http://www.example.com/news/today",
         "wwwexamplecom/news/today.htm"},
        {"http://www.example.com/news/today.HTML", "http://www.example.com/news/today",
         "wwwexamplecom/news/today.htm"},
        {"http://www.example.com/a.html.htm", "http://www.example.com/a", "wwwexamplecom/a.htm"},
        {"https://www.example.com/news/today.htm", "https://www.example.com/news/today",
         "wwwexamplecom/news/today.htm"},
        // No "/" after the host: the whole address names both the folder and the file.
        {"http://www.example.com", "http://www.example.com", "wwwexamplecom/wwwexamplecom.htm"},
        {"http://host/dir/", "http://host/dir/", "host/dir/dir.htm"},
        // The query is cut before the name is made: the name keeps all its own letters.
        {"http://host/page.php?id=1&x=../../e", "http://host/page.php?id=1&x=../../e", "host/pagephp.htm"},
        {"http://host/../../../../tmp/evil", "http://host/../../../../tmp/evil", "host/tmp/evil.htm"},
        {"/etc/cron.d/job", "/etc/cron.d/job", "etc/crond/job.htm"},
    };
    // The address is copied into a local because pageFilePath changes its argument, and the case's
    // own text is needed for the comparison.
    for (Case& c : cases) {
        QString address = c.address;
        const QString path = pageFilePath(dir.path(), address);
        EXPECT_EQ(address, c.shortened) << c.address.toStdString();
        EXPECT_EQ(path, root + "/" + c.file) << c.address.toStdString();
        EXPECT_TRUE(isInside(root, path));
        // The parent folder must exist on disk once the call returns.
        EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir()) << "folders made for " << c.address.toStdString();
    }
    // A long page name is cut, but keeps its ".htm", and two of them stay apart.
    QString longA = "http://host/" + kLong + "a", longB = "http://host/" + kLong + "b";
    // Both long names keep the ".htm" ending, stay within the per-level limit and stay distinct.
    const QString pageA = pageFilePath(dir.path(), longA), pageB = pageFilePath(dir.path(), longB);
    for (const QString& p : {pageA, pageB}) {
        EXPECT_TRUE(p.endsWith(".htm")) << p.toStdString();
        EXPECT_LE(QFileInfo(p).fileName().size(), kMaxComponentLength) << p.toStdString();
    }
    EXPECT_NE(pageA, pageB);
    // Nothing was made outside the copy root.
    QStringList outside;
    // Hidden entries are included so that a dot-file written outside the root would also be
    // caught.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (p != root && !isInside(root, p)) outside << p;
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(", ").toStdString();
}

// A Fetcher returns the bytes or std::nullopt. copyResource returns the local path it wrote or
// found, or an empty string on failure.
TEST(OfflineCopy, ResourceIsFetchedOnceAndWrittenWhereItWasLookedFor) {
    libtest::LibraryDir dir;
    int fetches = 0;
    const Fetcher fetch = [&](const QString&) -> std::optional<QByteArray> {
        ++fetches;
        return QByteArray("PNG bytes");
    };
    const QString local = copyResource(dir.path(), "HTTPS://Host/img/../a.png", fetch);
    EXPECT_EQ(local, dir.at("thumbnails/host/img/a.png"));
    EXPECT_EQ(tvtest::readAll(local), "PNG bytes");
    // Present with a length: listed again, not fetched again, whatever the prefix's case.
    EXPECT_EQ(copyResource(dir.path(), "http://host/img/../a.png", fetch), local);
    EXPECT_EQ(fetches, 1);
    // An empty copy is fetched again.
    ASSERT_TRUE(tvtest::writeAll(local, {}));
    EXPECT_EQ(copyResource(dir.path(), "http://host/img/../a.png", fetch), local);
    EXPECT_EQ(fetches, 2);
    // A failed download leaves nothing and lists nothing.
    const Fetcher failing = [](const QString&) -> std::optional<QByteArray> { return std::nullopt; };
    // A failed fetch returns "" and writes no file.
    EXPECT_EQ(copyResource(dir.path(), "http://host/b.png", failing), "");
    EXPECT_FALSE(dir.exists("thumbnails/host/b.png"));
}

// The setters write back into the public lists, so a test can read the addresses scrape rewrote.
// elementOuterHtml gives an empty string past the list's end.
class FakePage : public PageDocument {
public:
    QStringList pictures, params, scripts;
    QString root;
    QStringList elements;
    bool linksResolved = false;
    bool waited = false;
    void waitUntilLoaded() override { waited = true; }
    QStringList pictureAddresses() override { return pictures; }
    void setPictureAddress(int i, const QString& a) override { pictures[i] = a; }
    QStringList parameterValues() override { return params; }
    QStringList scriptAddresses() override { return scripts; }
    void setScriptAddress(int i, const QString& a) override { scripts[i] = a; }
    void resolveLinks() override { linksResolved = true; }
    QString rootOuterHtml() override { return root; }
    QString elementOuterHtml(int i) override { return i < elements.size() ? elements[i] : QString(); }
};

// The expected results show the pass: scrape waits for the load, then fetches each non-empty
// picture, parameter and script address in that order. Pictures point at their absolute local
// copy, while a failed one keeps its web address. Scripts become "templates/" plus the file name.
// The parameter "quality=high" is never fetched. Status lines count every entry, empty ones
// included, so the counts read "of 3" and "of 2".
TEST(OfflineCopy, ScrapePointsThePageAtItsCopies) {
    libtest::LibraryDir dir;
    QStringList fetched;
    const Fetcher fetch = [&](const QString& a) -> std::optional<QByteArray> {
        fetched << a;
        if (a.contains("broken")) return std::nullopt;
        return QByteArray("x");
    };
    FakePage page;
    page.pictures = {"http://h/p/one.png", "", "http://h/broken.gif"};
    page.params = {"http://h/m/intro.SWF", "quality=high"};
    page.scripts = {"http://h/js/deep/app.js", ""};
    page.root = "<HTML><BODY>x</BODY></HTML>";
    QStringList status;
    const QString html = scrape(page, dir.path(), fetch, [&](const QString& s) { status << s; });
    EXPECT_TRUE(page.waited);
    // The root's HTML is returned unchanged, capitals and all, when it already holds a whole page.
    EXPECT_EQ(html, page.root);
    EXPECT_EQ(page.pictures, (QStringList{dir.at("thumbnails/h/p/one.png"), "", "http://h/broken.gif"}));
    EXPECT_EQ(page.scripts, (QStringList{"templates/app.js", ""}));
    EXPECT_TRUE(page.linksResolved);
    EXPECT_EQ(fetched, (QStringList{"http://h/p/one.png", "http://h/broken.gif", "http://h/m/intro.SWF",
                                    "http://h/js/deep/app.js"}));
    EXPECT_EQ(status, (QStringList{"Capturing web page element 1 of 3", "Capturing web page element 2 of 3",
                                   "Capturing web page element 3 of 3", "Capturing flash element 1 of 2",
                                   "Capturing flash element 2 of 2", "Capturing script element 1 of 2",
                                   "Capturing script element 2 of 2"}));
}

// When the root is no whole page, the first element holding html and body wins over later ones.
TEST(OfflineCopy, ScrapeFallsBackToTheFirstCompleteElement) {
    libtest::LibraryDir dir;
    FakePage page;
    page.root = "<div>no page</div>";
    page.elements = {"<head></head>", "<html><body>whole</body></html>", "<html><body>later</body></html>"};
    EXPECT_EQ(scrape(page, dir.path(), {}, {}), "<html><body>whole</body></html>");
    // With no whole page among the first three elements, the expected result is the third, "c",
    // even though the fourth is a complete page.
    page.elements = {"a", "b", "c", "<html><body>fourth</body></html>"};
    EXPECT_EQ(scrape(page, dir.path(), {}, {}), "c");
}

}  // namespace
}  // namespace tv::offline
