/*
 * Drives decodePresentation, which opens a ".kvp", checks its record block, asks for a password
 * when the header is protected, fills one pane of a DocumentState and writes the presentation
 * bytes to a working copy. Files come from the suite's writeKvp, so each test is a save followed
 * by a load. RecordingUi records what the window was asked to do, and ScriptedPasswordDialogs
 * answers Enter Password from a queue. ScriptedMessages lists the message boxes a case expects, in
 * order, and records what was shown. Broken files are made by cutting or patching the bytes of a
 * good file at known header and record offsets.
 */
#include "core/fileutil.h"
#include "document/kvp_file.h"
#include "document/kvp_load.h"
#include "document/text_encoding.h"
#include "doc_support.h"
#include "support/ordinary_user.h"
#include "support/scripted_messages.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <QTemporaryDir>

using namespace tv;
using doctest::makeState;
using doctest::randomBytes;
using doctest::RecordingUi;
using doctest::ScriptedPasswordDialogs;
using tvtest::ScriptedMessages;

namespace {

// Bundles a temporary folder, the recording window and the scripted dialogs. load passes pane, ask
// and inLifetime straight on, defaulting to the Show pane with both flags true.
struct Loader {
    QTemporaryDir dir;
    RecordingUi ui;
    ScriptedPasswordDialogs dialogs;
    QString out() const { return dir.filePath("out.bmp"); }
    int load(DocumentState& s, const QString& kvp, Pane pane = Pane::Show, bool ask = true, bool inLifetime = true) {
        return decodePresentation(s, kvp, out(), pane, ask, inLifetime, ui, dialogs);
    }
};

// Collects the slide flags of slides 1 to n of a pane, skipping record 0.
std::vector<QString> flags(const PaneModel& p, int n) {
    std::vector<QString> out;
    for (int i = 1; i <= n; ++i) out.push_back(p.slides[i].slideFlag);
    return out;
}

// Writes v as a little-endian 16-bit value. Only its low 16 bits are kept, so -1 becomes two 0xFF
// bytes.
void putInt16(QByteArray& b, qsizetype at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((quint16(v) >> 8) & 0xFF);
}

// Writes the low 32 bits of v little-endian, so negative and large lengths land as their
// two's-complement bit patterns.
void putInt32(QByteArray& b, qsizetype at, qint64 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}

}  // namespace

// Presentation sizes run from empty, through shorter than the 3394-byte block, equal to it and
// just past it, to far past it. This reads back both the turned layout and the exchanged one.
TEST(LoadPresentation, GivesBackExactlyThePresentationBytes) {
    for (qsizetype p : {qsizetype(0), qsizetype(1), qsizetype(1000), qsizetype(3393), qsizetype(3394),
                        qsizetype(3395), qsizetype(3394 + 150), qsizetype(200000)}) {
        Loader l;
        DocumentState saved = makeState(3);
        const QByteArray ppt = randomBytes(p, 100 + static_cast<unsigned>(p));
        const QString kvp = doctest::writeKvp(saved, ppt, l.dir);
        ASSERT_EQ(QFileInfo(kvp).size(), p + 3394);
        // A longer file at the output path means a load that did not truncate would leave old
        // bytes after the presentation.
        ASSERT_TRUE(tvtest::writeAll(l.out(), QByteArray(300000, 'x')));  // an older, longer working copy
        DocumentState s = makeState();
        EXPECT_EQ(l.load(s, kvp), 0) << p;
        // The working copy must equal the original presentation exactly, in length and byte for
        // byte.
        EXPECT_EQ(tvtest::readAll(l.out()), ppt) << p;
    }
}

// The working copy goes into the program's own folder: when it cannot be written there the
// result says why, as the file system told it, for the caller's report; the model loads all the same.
TEST(LoadPresentation, AWorkingCopyThatCannotBeWrittenIsReportedByItsCauseAndTheModelStillLoads) {
    Loader l;
    // The saved show has three slides and one group, so the model's load can be checked after each
    // failed write.
    DocumentState saved = makeState(3);
    appendGroup(saved.show, 1, 2);
    const QString kvp = doctest::writeKvp(saved, randomBytes(70000, 21), l.dir);
    // Each folder kind maps to the result decodePresentation must return: a missing folder gives
    // kErrPathNotFound, a full volume kErrDiskFull, and a read-only one kErrPermissionDenied.
    const struct {
        const char* folder;
        qint32 result;
    } cases[] = {{"missing", kErrPathNotFound}, {"full", kErrDiskFull}, {"read-only", kErrPermissionDenied}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::optional<tvtest::SmallVolume> volume;
        QString out = l.dir.filePath("no/such/folder/out.bmp");
        // The missing case uses a path under folders that do not exist. The other two cases put
        // the working copy on a SmallVolume.
        if (QByteArray(c.folder) != "missing") {
            volume.emplace(32);
            // Where no small volume can be mounted, that case is passed over and only the
            // missing-folder case runs.
            if (!volume->available()) continue;
            out = volume->filePath("out.bmp");
            if (QByteArray(c.folder) == "read-only") {
                ASSERT_TRUE(volume->makeReadOnly());
            }
        }
        DocumentState s = makeState();
        ScriptedMessages boxes;
        EXPECT_EQ(decodePresentation(s, kvp, out, Pane::Show, true, true, l.ui, l.dialogs), c.result);
        EXPECT_TRUE(boxes.shown().empty()) << "the caller reports it, with its own sentence";
        // No partial working copy is left at the output path.
        EXPECT_FALSE(QFileInfo::exists(out));
        if (volume) {
            // Hidden files are listed too, so any leftover file on the volume is caught.
            EXPECT_EQ(QDir(volume->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        // Despite the failed write, the show pane holds the saved group and three slides flagged
        // 1.
        EXPECT_EQ(s.show.groupCount, 1);
        EXPECT_EQ(s.show.groups[1], saved.show.groups[1]);
        EXPECT_EQ(flags(s.show, 3), std::vector<QString>(3, "1"));
    }
}

// A file the user may not read, or one that is not there, is neither invalid nor of an older
// version: the report names it and gives the reason of its error number, once the busy window is down.
TEST(LoadPresentation, AFileThatCannotBeReadIsToldByNameAndReasonOnceTheBusyWindowIsDown) {
    Loader l;
    DocumentState saved = makeState(2);
    const QString kvp = doctest::writeKvp(saved, randomBytes(700, 5), l.dir);
    // Leaves the file with only the owner's write permission, so it cannot be opened for reading.
    ASSERT_TRUE(QFile::setPermissions(kvp, QFile::WriteOwner));
    tvtest::OrdinaryUser::openWayTo(l.dir.path());
    // Under root, permission bits alone do not stop a read, so the file is given another owner
    // before the checks.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(kvp).constData(), 65534, 65534), 0);
    }
    // Each case names the path, the title of the one expected box and a text its message must
    // contain. The not-there case asks for no particular reason.
    const struct {
        const char* what;
        QString path;
        const char* title;
        const char* reason;
    } cases[] = {
        {"may not be read", kvp, "ERROR: 70", "This is because access to the folder is denied"},
        {"not there", l.dir.filePath("gone.kvp"), "ERROR: 53", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentState s = makeState(1);
        const DocumentState before = s;
        ScriptedMessages boxes;
        boxes.expect(c.title, MsgAnswer::Ok);
        int result = 0;
        // The busy window is marked as shown, so the test can see the load take it down before the
        // report.
        l.ui.busy = true;
        {
            tvtest::OrdinaryUser user;
            result = decodePresentation(s, c.path, l.out(), Pane::Show, true, true, l.ui, l.dialogs);
        }
        // An unreadable file gives kLoadUnreadable, not kLoadInvalid. The state stays equal to the
        // copy taken before the load, and no working copy is written.
        EXPECT_EQ(result, kLoadUnreadable);
        EXPECT_FALSE(l.ui.busy);
        EXPECT_EQ(s, before);
        EXPECT_FALSE(QFileInfo::exists(l.out()));
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString text = boxes.shown()[0].text;
        // The message starts with the quoted path and must not carry the beta-version text of the
        // invalid-presentation report.
        EXPECT_TRUE(text.startsWith("Unable to open \"" + c.path + "\"")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains("beta version")) << text.toStdString();
    }
}

TEST(LoadPresentation, RestoresHeaderGroupsMarkersAndOwners) {
    Loader l;
    // The saved show has a start date, print lock, intro 1, ending 5, two groups and slides of two
    // owners, while the header belongs to a third owner.
    DocumentState saved = makeState(5);
    saved.presentationHeader.startDate = "01012004";
    saved.presentationHeader.printLock = true;
    saved.show.introCount = saved.presentationHeader.introCount = 1;
    saved.show.endingCount = saved.presentationHeader.endingCount = 5;
    appendGroup(saved.show, 2, 3);
    appendGroup(saved.show, 4, 4);
    // Slides of two protected owners: each keeps its own owner through save and load.
    for (int i : {1, 2}) {
        saved.show.slides[i].ownerName = "Ann";
        saved.show.slides[i].ownerUserPassword = "annpw";
        saved.show.slides[i].ownerAdminPassword = "NaDa";
    }
    for (int i : {3, 4, 5}) {
        saved.show.slides[i].ownerName = "Bob";
        saved.show.slides[i].ownerUserPassword = "bobpw";
        saved.show.slides[i].ownerAdminPassword = "bobadmin";
    }
    saved.presentationHeader.name = "Carol";
    saved.presentationHeader.userPassword = "user";
    saved.presentationHeader.adminPassword = "admin";
    const QString kvp = doctest::writeKvp(saved, randomBytes(4000, 7), l.dir);

    DocumentState s = makeState(0, 0);
    // Typing the admin password answers the one question and brings up the ADMIN ACCESS box.
    l.dialogs.type("admin");
    ScriptedMessages boxes;
    boxes.expect("ADMIN ACCESS", MsgAnswer::Ok);
    // Loaded into the Bank pane: header fields land in presentationHeader, and groups, markers and
    // slides land in s.bank.
    ASSERT_EQ(l.load(s, kvp, Pane::Bank), 0);
    EXPECT_EQ(trimFixed(s.presentationHeader.name), "Carol");
    EXPECT_EQ(s.presentationHeader.startDate, "01012004");
    EXPECT_TRUE(s.presentationHeader.printLock);
    EXPECT_EQ(s.bank.groupCount, 2);
    EXPECT_EQ(s.bank.groups[1], saved.show.groups[1]);
    EXPECT_EQ(s.bank.groups[2], saved.show.groups[2]);
    EXPECT_EQ(s.bank.introCount, 1);
    EXPECT_EQ(s.bank.endingCount, 5);
    EXPECT_EQ(s.show.groupCount, 0);  // the other pane is not touched
    EXPECT_EQ(trimFixed(s.bank.slides[1].ownerName), "Ann");
    EXPECT_EQ(s.bank.slides[1].ownerName, fixedWidth("Ann", 20));  // as decoded, padding included
    EXPECT_EQ(trimFixed(s.bank.slides[3].ownerUserPassword), "bobpw");
    EXPECT_EQ(trimFixed(s.bank.slides[3].ownerAdminPassword), "bobadmin");
    // ownerText comes back as "blank".
    EXPECT_EQ(s.bank.slides[3].ownerText, "blank");
    // With admin access every slide gets flag 1.
    EXPECT_EQ(flags(s.bank, 5), std::vector<QString>(5, "1"));
    EXPECT_TRUE(s.access.adminAccess);
    // The load asks the window for exactly one background redraw.
    EXPECT_EQ(l.ui.backgroundRedraws, 1);
}

TEST(LoadPresentation, AnUnprotectedFileOpensWithAdminAccessEvenWhenExpired) {
    Loader l;
    DocumentState saved = makeState(3);
    // The file is written without passwords and loaded with inLifetime false. It still opens with
    // no question, gives admin access and clears the remembered password.
    const QString kvp = doctest::writeKvp(saved, randomBytes(500, 8), l.dir);
    DocumentState s = makeState();
    s.access.adminAccess = false;
    s.access.currentPassword = "from before";
    ScriptedMessages boxes;
    EXPECT_EQ(l.load(s, kvp, Pane::Show, true, false), 0);
    EXPECT_EQ(l.dialogs.enterShown, 0);
    EXPECT_TRUE(s.access.adminAccess);
    EXPECT_EQ(s.access.currentPassword, "");
    for (int i = 1; i <= 3; ++i) {
        // Unprotected slides keep blank owner fields and flag 1.
        EXPECT_EQ(s.show.slides[i].ownerName, "blank");
        EXPECT_EQ(s.show.slides[i].ownerAdminPassword, "blank");
        EXPECT_EQ(s.show.slides[i].slideFlag, "1");
    }
}

TEST(LoadPresentation, PasswordAnswers) {
    // typed gives the dialog one answer per entry, boxes lists the message titles expected in
    // order, and flag is the slide flag every slide gets when the load succeeds.
    struct Case {
        const char* what;
        std::vector<std::optional<QString>> typed;  // nothing = Cancel
        bool inLifetime;
        std::vector<QString> boxes;
        int result;
        bool admin;
        QString flag;
    };
    // A wrong answer keeps the same dialog asking, so enterShown stays 1. "NaDa" is refused like
    // any other wrong text, and a trailing space makes the text differ. An expired file still
    // opens for the admin password.
    const Case cases[] = {
        {"user password", {"userpw"}, true, {}, 0, false, "0"},
        {"admin password", {"adminpw"}, true, {"ADMIN ACCESS"}, 0, true, "1"},
        {"cancel", {std::nullopt}, true, {"CANCELLED"}, -1, true, ""},
        {"wrong, then cancel", {"nope", std::nullopt}, true, {"INCORRECT PASSWORD ENTERED", "CANCELLED"}, -1, true, ""},
        {"the sentinel is never a password", {"NaDa", "userpw"}, true, {"INCORRECT PASSWORD ENTERED"}, 0, false, "0"},
        {"a typed trailing space is wrong", {"userpw ", "userpw"}, true, {"INCORRECT PASSWORD ENTERED"}, 0, false, "0"},
        {"expired for a user", {"userpw"}, false, {"PRESENTATION EXPIRED"}, -1, false, ""},
        {"expired but the admin", {"adminpw"}, false, {"ADMIN ACCESS"}, 0, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loader l;
        DocumentState saved = doctest::protectedShow(2, "Owner", "userpw", "adminpw");
        const QString kvp = doctest::writeKvp(saved, randomBytes(800, 9), l.dir);
        DocumentState s = makeState(0, 4);  // the bank holds an item
        // Queues the answers, with an absent one queued as a Cancel.
        for (const auto& t : c.typed) t ? l.dialogs.type(*t) : l.dialogs.cancel();
        ScriptedMessages boxes;
        for (const QString& title : c.boxes) boxes.expect(title, MsgAnswer::Ok);
        EXPECT_EQ(l.load(s, kvp, Pane::Show, true, c.inLifetime), c.result);
        // Every answer is used up within the one dialog, and dialogCancelled is clear after the
        // load even when the answer was Cancel.
        EXPECT_EQ(l.dialogs.enterShown, 1);
        EXPECT_TRUE(l.dialogs.entries.empty());
        EXPECT_EQ(s.access.adminAccess, c.admin);
        EXPECT_FALSE(s.access.dialogCancelled);
        // On success, the slides take the case's flag, the admin menus follow the access level,
        // the owner name is remembered and the working copy exists.
        if (c.result == 0) {
            EXPECT_EQ(flags(s.show, 2), std::vector<QString>(2, c.flag));
            EXPECT_EQ(l.ui.adminMenusVisible, c.admin);
            EXPECT_EQ(s.access.passwordOwnerName, "Owner");
            EXPECT_TRUE(QFileInfo::exists(l.out()));
        } else {
            // On failure, no working copy is written and no group reaches the show.
            EXPECT_FALSE(QFileInfo::exists(l.out()));
            EXPECT_EQ(s.show.groupCount, 0);
        }
        // Only a Cancel empties the bank pane and closes its presentation, and the last box then
        // says access was not granted.
        const bool cancelled = !c.boxes.empty() && c.boxes.back() == "CANCELLED";
        EXPECT_EQ(s.bank.pane.count, cancelled ? 0 : 4);
        EXPECT_EQ(l.ui.bankClosed, cancelled ? 1 : 0);
        if (cancelled) {
            EXPECT_EQ(boxes.shown().back().text, "Access not granted.");
        }
    }
}

TEST(LoadPresentation, ARememberedPasswordOpensAgainWithoutTheQuestion) {
    Loader l;
    DocumentState saved = doctest::protectedShow(1, "Owner", "userpw", "adminpw");
    const QString kvp = doctest::writeKvp(saved, randomBytes(100, 10), l.dir);
    DocumentState s = makeState();
    // The user password typed once is remembered, so the same file reopens at user level with the
    // groups menu hidden.
    l.dialogs.type("userpw");
    ScriptedMessages boxes;
    ASSERT_EQ(l.load(s, kvp), 0);
    ASSERT_EQ(l.load(s, kvp), 0);  // no answer left: a second question would fail the test
    EXPECT_EQ(l.dialogs.enterShown, 1);
    EXPECT_FALSE(s.access.adminAccess);
    EXPECT_EQ(l.ui.groupsMenuVisible, false);

    // The password set for a new presentation is remembered as the file stores it, padded: it
    // is not the stored password without its filler, so reopening asks for it.
    DocumentState creator = makeState(2);
    ASSERT_TRUE(acceptNewPassword("Dana", "secret", "secret", creator.presentationHeader, creator.access));
    const QString own = doctest::writeKvp(creator, randomBytes(100, 11), l.dir, "own.kvp");
    l.dialogs.type("secret");
    EXPECT_EQ(l.load(creator, own), 0);
    // Reopening the creator's own file asks once more, and afterwards currentPassword holds the
    // typed text.
    EXPECT_EQ(l.dialogs.enterShown, 2);
    EXPECT_EQ(creator.access.currentPassword, "secret");
}

TEST(LoadPresentation, EqualPasswordsGiveTheUserLevelAndNoQuestionKeepsTheAccess) {
    {
        Loader l;
        // When the user and admin passwords are equal, a remembered "same" for the same owner
        // opens at user level without a question.
        DocumentState saved = doctest::protectedShow(1, "Owner", "same", "same");
        const QString kvp = doctest::writeKvp(saved, randomBytes(100, 12), l.dir);
        DocumentState s = makeState();
        s.access.currentPassword = "same";
        s.access.passwordOwnerName = "Owner";
        EXPECT_EQ(l.load(s, kvp), 0);
        EXPECT_FALSE(s.access.adminAccess);
        EXPECT_EQ(l.dialogs.enterShown, 0);
    }
    // With ask false no dialog appears and admin access stays as it was. The slide flags follow
    // it: 1 with admin access, 0 without.
    for (bool before : {true, false}) {
        Loader l;
        DocumentState saved = doctest::protectedShow(2, "Owner", "userpw", "adminpw");
        const QString kvp = doctest::writeKvp(saved, randomBytes(100, 13), l.dir);
        DocumentState s = makeState();
        s.access.adminAccess = before;
        EXPECT_EQ(l.load(s, kvp, Pane::Bank, false, true), 0);
        EXPECT_EQ(l.dialogs.enterShown, 0);
        EXPECT_EQ(s.access.adminAccess, before);
        EXPECT_EQ(flags(s.bank, 2), std::vector<QString>(2, before ? "1" : "0"));
    }
}

TEST(LoadPresentation, GrowsThePaneForManyGroupsAndSlides) {
    Loader l;
    DocumentState saved = makeState(70);
    // Seventy slides and sixty one-slide groups must all fit in the bank after the load, and the
    // test expects a group capacity of exactly 110.
    for (int n = 1; n <= 60; ++n) appendGroup(saved.show, n, n);
    const QString kvp = doctest::writeKvp(saved, randomBytes(100, 14), l.dir);
    DocumentState s = makeState();
    ASSERT_EQ(l.load(s, kvp, Pane::Bank), 0);
    EXPECT_EQ(s.bank.groupCapacity, 110);
    EXPECT_EQ(s.bank.groupCount, 60);
    EXPECT_EQ(s.bank.groups[60], saved.show.groups[60]);
    EXPECT_GE(s.bank.pane.capacity, 70);
    EXPECT_EQ(s.bank.slides[70].slideFlag, "1");
}

// Every case is a damaged copy of one good file, loaded into a bank that already holds three
// slides and a group. Each case must give kLoadInvalid, one critical box with the fixed text, no
// working copy, and a state equal to before.
TEST(LoadPresentation, BrokenFilesAreInvalidAndChangeNothing) {
    QTemporaryDir dir;
    DocumentState saved = doctest::protectedShow(3, "Owner", "userpw", "adminpw");
    saved.presentationHeader.startDate = "01012004";
    saved.presentationHeader.endDate = "31122004";
    appendGroup(saved.show, 1, 2);
    const QByteArray good = tvtest::readAll(doctest::writeKvp(saved, randomBytes(6000, 15), dir));
    // Length of the good block: the header with both dates, four slide records and 51 group
    // records.
    const qsizetype r = 4 + 610 + 16 + 593 * 4 + 8 * 51;
    ASSERT_GT(good.size(), r);

    std::vector<std::pair<std::string, QByteArray>> cases;
    // Cut at every field of the header and at every record boundary of the block.
    std::vector<qsizetype> cuts = {0, 1, 4, 44, 64, 84, 596, 598, 600, 602, 604, 612, 614, 622, 624, 626, 628, 630};
    for (int i = 0; i <= 4; ++i) cuts.push_back(630 + 593 * i);
    // The last group cut stops one byte short of r, because a cut exactly at r would keep the
    // whole block and only drop the presentation.
    for (int j = 0; j <= 51; ++j) cuts.push_back(630 + 593 * 4 + 8 * j - (j == 51 ? 1 : 0));
    for (qsizetype cut : cuts) cases.emplace_back("cut at " + std::to_string(cut), good.left(cut));
    auto patched = [&](const std::string& what, auto edit) {
        QByteArray b = good;
        edit(b);
        cases.emplace_back(what, b);
    };
    // Lengths include zero, negatives, below the header, one off either side of r, r less 52 group
    // records, past the file, and the largest int32.
    for (qint64 length : {qint64(0), qint64(-1), qint64(3), qint64(613), r - 1, r + 1, r - 8 * 52,
                          qint64(good.size()) + 1, qint64(0x7FFFFFFF)})
        patched("block length " + std::to_string(length), [&](QByteArray& b) { putInt32(b, 0, length); });
    // Slide counts below zero, or above the three stored; 5 would need two more slide records than
    // the block holds.
    for (int count : {-1, -32768, 5, 32767})
        patched("slide count " + std::to_string(count), [&](QByteArray& b) { putInt16(b, 628, count); });
    // A group count of 52 is more than the 51 stored group records can hold.
    for (int count : {-1, 52, 32767})
        patched("group count " + std::to_string(count), [&](QByteArray& b) { putInt16(b, 596, count); });
    // Start-date lengths other than the 8 characters stored.
    for (int length : {-1, 9, 2000, 32767})
        patched("start date length " + std::to_string(length), [&](QByteArray& b) { putInt16(b, 602, length); });
    for (int length : {-3, 500})
        patched("end date length " + std::to_string(length), [&](QByteArray& b) { putInt16(b, 612, length); });
    patched("negative intro marker", [&](QByteArray& b) { putInt16(b, 624, -1); });
    patched("negative ending marker", [&](QByteArray& b) { putInt16(b, 626, -7); });
    // 630 + 593*4 is group record 0, so +8 is the first slide of group record 1.
    patched("negative group slide", [&](QByteArray& b) { putInt16(b, 630 + 593 * 4 + 8, -2); });
    // Ranges beyond the file's three slides.
    for (int marker : {4, 30000}) {
        patched("intro marker " + std::to_string(marker), [&](QByteArray& b) { putInt16(b, 624, marker); });
        patched("ending marker " + std::to_string(marker), [&](QByteArray& b) { putInt16(b, 626, marker); });
    }
    // Group 1 is patched to run from slide 2 to 30000, and in the next case from 3 down to 2. Both
    // are refused, unlike the empty groups of the next test.
    patched("group over slides 2 to 30000", [&](QByteArray& b) {
        putInt16(b, 630 + 593 * 4 + 8, 2);
        putInt16(b, 630 + 593 * 4 + 10, 30000);
    });
    patched("group over slides 3 to 2", [&](QByteArray& b) {
        putInt16(b, 630 + 593 * 4 + 8, 3);
        putInt16(b, 630 + 593 * 4 + 10, 2);
    });
    // A name of all '0' characters and a user password of all spaces are also refused.
    patched("name stored as zeros", [&](QByteArray& b) { b.replace(4, 40, QByteArray(40, '0')); });
    patched("user password stored as spaces", [&](QByteArray& b) { b.replace(44, 20, QByteArray(20, ' ')); });
    // Random files from 0 to 6979 bytes, each made with its own seed.
    for (unsigned seed = 0; seed < 8; ++seed)
        cases.emplace_back("random bytes " + std::to_string(seed), randomBytes(seed * 997, 1000 + seed));

    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const QString path = dir.filePath("broken.kvp");
        const QString out = dir.filePath("out.bmp");
        // Removes the previous case's working copy, so the no-working-copy check applies to this
        // case alone.
        QFile::remove(out);
        ASSERT_TRUE(tvtest::writeAll(path, bytes));
        DocumentState s = makeState(2, 3);
        appendGroup(s.bank, 1, 1);
        s.presentationHeader.name = "before";
        const DocumentState before = s;
        RecordingUi ui;
        ScriptedPasswordDialogs dialogs;  // no answers: a question would fail the test
        ScriptedMessages boxes;
        boxes.expect("INVALID PRESENTATION", MsgAnswer::Ok);
        EXPECT_EQ(decodePresentation(s, path, out, Pane::Bank, true, true, ui, dialogs), kLoadInvalid);
        EXPECT_EQ(s, before);
        EXPECT_FALSE(QFileInfo::exists(out));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "Sorry, this presentation is invalid and cannot be opened by Tessavue.\r\r"
                  "This could be because it was created with a beta version which is not compatible with this "
                  "version.");
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
    }
}

// A group whose slides were all removed is stored with one end 0: it is empty, not out of range.
TEST(LoadPresentation, EmptyGroupRecordsAreAcceptedAsStored) {
    // Pairs with one end 0 are empty groups, even when the other end is far past the three slides;
    // {1, 3} is a plain group within them.
    const struct { int first, last; } accepted[] = {{5, 0}, {0, 7}, {0, 30000}, {30000, 0}, {0, 0}, {1, 3}};
    for (const auto& c : accepted) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        Loader l;
        DocumentState saved = makeState(3);
        appendGroup(saved.show, 1, 2);
        QByteArray bytes = tvtest::readAll(doctest::writeKvp(saved, randomBytes(500, 16), l.dir));
        const qsizetype group1 = 4 + 610 + 593 * 4 + 8;  // no dates: group record 1 follows slide record 3
        // Group 1 was appended as slides 1 to 2, stored as two little-endian 16-bit values.
        ASSERT_EQ(bytes.mid(group1, 4), QByteArray("\x01\x00\x02\x00", 4));
        putInt16(bytes, group1, c.first);
        putInt16(bytes, group1 + 2, c.last);
        const QString kvp = l.dir.filePath("empty_group.kvp");
        ASSERT_TRUE(tvtest::writeAll(kvp, bytes));
        QString error;
        // The parser accepts the patched block before the full load is tried.
        const auto block = parseRecordBlock(bytes, &error);
        ASSERT_TRUE(block.has_value()) << error.toStdString();
        DocumentState s = makeState();
        ASSERT_EQ(l.load(s, kvp, Pane::Bank), 0);
        // The group comes back with its stored ends and its saved colour unchanged.
        EXPECT_EQ(s.bank.groupCount, 1);
        EXPECT_EQ(s.bank.groups[1].firstSlide, c.first);
        EXPECT_EQ(s.bank.groups[1].lastSlide, c.last);
        EXPECT_EQ(s.bank.groups[1].colour, saved.show.groups[1].colour);
    }
}

