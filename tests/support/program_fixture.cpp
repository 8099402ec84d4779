/*
 * Drives the staged program from outside under the test's X server. It starts the program with its
 * own home, runtime folder and instance lock, reads its windows back as pixels through Xlib, and
 * acts on them with xdotool keys and pointer moves. Most checks are polls: a part of a window is
 * read again and again through waitUntil until a colour count or a shape shows the expected state,
 * because the pixels are the only signal read. ProgramSuite::SetUp must run first, since start,
 * the deck helpers and the thumbnail checks use the folders and program path it sets. The larger
 * steps, such as opening the first deck or dragging the bank into the show, chain smaller ones,
 * each waiting until the last is drawn before the next input.
 */
#include "support/program_fixture.h"
#include "support/shown_pointer.h"
#include "support/test_util.h"

#include "core/settings.h"
#include "platform/x11windows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace tvtest {

namespace {

// The bank's page at the window's size: right of the tree's box, its first slot's frame inside,
// below the bank's caption and above the show's.
QRect bankPage(const QSize& window) {
    // Integer shares of the window's size, each truncated: a 1000 x 700 window gives QRect(290,
    // 112, 660, 378).
    return QRect(window.width() * 29 / 100, window.height() * 16 / 100, window.width() * 66 / 100,
                 window.height() * 54 / 100);
}

// Each channel is compared on its own: with a tolerance of 10, (250, 250, 250) is near (255, 255,
// 255) but (240, 255, 255) is not, since 15 exceeds 10.
bool nearRgb(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The selection frame's pure red, which slides drawn in reds of their own do not hit.
bool framedRed(QRgb px) { return qRed(px) > 235 && qGreen(px) < 30 && qBlue(px) < 30; }

}  // namespace

// Counts the pixels that match neither the bank's ground nor an empty slot's colour, within 10 per
// channel: anything drawn over those two. The bool of the test adds 0 or 1.
int bankSlidePixelsIn(const QImage& picture) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb px = picture.pixel(x, y);
            n += !nearRgb(px, kBankGround, 10) && !nearRgb(px, kBankEmptySlot, 10);
        }
    return n;
}

// `share` is a fraction of the picture's area: with 0.25 and a 200 x 100 picture, at least 5000
// such pixels are needed. A null picture never shows a slide.
bool showsSlide(const QImage& middle, double share) {
    return !middle.isNull() && bankSlidePixelsIn(middle) >= share * middle.width() * middle.height();
}

// A looser red than framedRed: any strong red with green and blue under 120, so reds inside slides
// count too.
int redPixels(const QImage& picture) {
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb px = picture.pixel(x, y);
            if (qRed(px) > 180 && qGreen(px) < 120 && qBlue(px) < 120) ++red;
        }
    return red;
}

// Only the left three fifths of the common width are compared, over every common row: a 500-wide
// and a 400-wide picture compare columns 0 to 239 (400 * 3 / 5 = 240). With nothing left to
// compare it returns 255, the largest difference. The result is a mean per channel, as
// pixelDifference gives.
double meanDifference(const QImage& a, const QImage& b) {
    const int w = std::min(a.width(), b.width()) * 3 / 5, h = std::min(a.height(), b.height());
    if (w < 1 || h < 1) return 255;
    long sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * w * h);
}

// The deleter of ProgramProcess: a program still running is killed and given up to 5 s to end
// before its QProcess is deleted, so a test that stops midway does not destroy a QProcess whose
// process still runs.
void KillRunningProcess::operator()(QProcess* p) const {
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
    }
    delete p;
}

// The X server's own setup runs first, and a fatal failure there ends this one before any folder
// is made. TV_APP_DIR must name a folder that holds an executable tessavue. appDir is only named
// here and handed to stageSkin.
void ProgramSuite::SetUp() {
    XServerSuite::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(folder.isValid());
    appDir = folder.path() + "/app";
    home = folder.path() + "/home";
    QDir().mkpath(home);
    const QString staged = qEnvironmentVariable("TV_APP_DIR");
    ASSERT_FALSE(staged.isEmpty()) << "TV_APP_DIR does not name the staged program";
    program = staged + "/tessavue";
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    tvtest::stageSkin(appDir);
}

// Each run gets the test's display and its own HOME, XDG_RUNTIME_DIR and instance lock inside the
// temporary folder, so it shares neither settings nor the lock with the user's session.
// QT_QPA_PLATFORM is removed, so any value set for the test process itself does not reach the
// program.
ProgramProcess ProgramSuite::start(const ProgramStart& how) {
    ProgramProcess p(new QProcess);
    p->setWorkingDirectory(appDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display());
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", folder.path());
    env.insert("TESSAVUE_INSTANCE_LOCK", folder.path() + "/instance.lock");
    env.remove("QT_QPA_PLATFORM");
    // `unset` is applied before `env`, so a name in both ends up set. Entries split at the first
    // '=': "A=b=c" sets A to "b=c", and an entry with no '=' sets its name to an empty value.
    for (const QString& name : how.unset) env.remove(name);
    for (const QString& kv : how.env) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(how.channels);
    p->start(program, {});
    // A start that fails is only an EXPECT: the process is still returned, and its deleter copes
    // with one that never ran.
    EXPECT_TRUE(p->waitForStarted(5000)) << "the program did not start";
    return p;
}

::testing::AssertionResult ProgramSuite::makeDecks(const QString& into, const QStringList& options) {
    // The deck maker named by TV_MAKEDECKS gets the target folder as its first argument, then the
    // options. Its output is forwarded to the test's own, and it has two minutes to finish with
    // exit code 0. An unset variable fails the executable check.
    const QString makedecks = qEnvironmentVariable("TV_MAKEDECKS");
    if (!QFileInfo(makedecks).isExecutable())
        return ::testing::AssertionFailure() << "the example deck maker is not built";
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(makedecks, QStringList{into} + options);
    if (!make.waitForFinished(120000)) return ::testing::AssertionFailure() << "the deck maker did not finish";
    if (make.exitCode() != 0)
        return ::testing::AssertionFailure() << "the deck maker ended with " << make.exitCode();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramSuite::makeLongDeck(const QString& path, int slides, const QString& page) {
    // The folder is unique per slide count and page, so earlier decks are not mixed in: 30 slides
    // with no page go to folder.path() + "/made30". QFile::rename fails when `path` exists
    // already.
    const QString made = folder.path() + "/made" + QString::number(slides) + (page.isEmpty() ? QString() : "-" + page);
    QStringList options{"--long", QString::number(slides)};
    if (!page.isEmpty()) options << "--page" << page;
    if (::testing::AssertionResult r = makeDecks(made, options); !r) return r;
    if (!QFile::rename(made + "/Long Deck.ppt", path))
        return ::testing::AssertionFailure() << "the long deck was not moved to " << path.toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramSuite::useLibraryRoot(const QString& root) {
    // The paths record carries only the library root, its other five fields left empty. A non-zero
    // code from the writer is reported as it stands.
    const int code = tv::writePathsFile(appDir + "/paths3.0.dat", tv::PathsRecord{{}, {}, {}, {}, {}, root});
    if (code != 0) return ::testing::AssertionFailure() << "the paths file was not written: " << code;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramSuite::keepFirstRunWindowSize() {
    // A default preferences record with only windowMaximised cleared; every other preference keeps
    // the record's default.
    tv::PreferencesRecord prefs;
    prefs.windowMaximised = false;
    const int code = tv::writePreferencesFile(appDir + "/prefs3.0.dat", prefs);
    if (code != 0) return ::testing::AssertionFailure() << "the preferences file was not written: " << code;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramSuite::makeLongDeckLibrary(const std::vector<std::pair<QString, int>>& decks) {
    // The folder is made first and the decks follow in order; the first that fails ends the loop
    // with its own message, and the library root is only set after every deck is made.
    const QString into = longDecksFolder();
    if (!QDir().mkpath(into)) return ::testing::AssertionFailure() << "cannot make " << into.toStdString();
    for (const auto& [name, slides] : decks)
        if (::testing::AssertionResult r = makeLongDeck(into + "/" + name, slides); !r) return r;
    return useLibraryRoot(appDir + "/library");
}

// Results go out through references so that ASSERT_* can be used, as GoogleTest allows fatal
// assertions only in functions returning void; the caller checks HasFatalFailure. The size check
// comes first because the places clicked later are fixed for `size`, and the `sheet` file
// appearing is what shows the deck was opened.
void ProgramSuite::startWithFirstDeckInTheBank(ProgramProcess& process, std::uint64_t& window, const QString& sheet,
                                               const ProgramStart& how, QSize size) {
    process = start(how);
    window = waitForWindow(kMainWindowTitle);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitUntil([&] { return windowSize(window) == size; }, kHangMs))
        << "the places of this test are for another size";
    ASSERT_TRUE(openFirstTreeItem(window));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(sheet); }, kHangMs)) << "the first deck was not opened into the bank";
    ASSERT_TRUE(waitForBankSlides(window)) << "the bank does not show the deck's slides";
}

// Returns the first top-level window whose title matches exactly, polling every 100 ms; 0 when
// none appeared in time.
std::uint64_t ProgramSuite::waitForWindow(const QString& title, int timeoutMs) const {
    tv::X11Windows x(display());
    QElapsedTimer t;
    t.start();
    // Looks at least once, also with no time to wait.
    while (true) {
        for (const tv::TopWindow& w : x.topLevelWindows())
            if (w.title == title) return w.id;
        if (t.elapsed() >= timeoutMs) return 0;
        QThread::msleep(100);
    }
}

bool ProgramSuite::waitForFocus(std::uint64_t window, int timeoutMs) const {
    return waitUntil([&] { return focusWithin(display(), window); }, timeoutMs);
}

bool ProgramSuite::closeWindow(std::uint64_t id) const { return tv::X11Windows(display()).closeWindow(id); }

// xdotool runs against the test's display. It counts as done only when it exits normally with code
// 0 within 10 s; a tool that cannot be started fails the wait.
bool ProgramSuite::xdotool(const QStringList& args) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display());
    p.setProcessEnvironment(env);
    p.start("xdotool", args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// With --window the pointer moves relative to the window's top-left corner, so `at` is in window
// coordinates.
bool ProgramSuite::moveTo(std::uint64_t window, QPoint at) const {
    return xdotool({"mousemove", "--window", QString::number(window), QString::number(at.x()), QString::number(at.y())});
}

bool ProgramSuite::clickAt(std::uint64_t window, QPoint at, const QString& button) const {
    return moveTo(window, at) && xdotool({"click", button});
}

// Presses button 1 at `from` and moves in `steps` equal steps, the last landing exactly on `to`;
// the button is left down for the caller to release, as drag does. From (433, 188) to (100, 578)
// in 3 steps, the first step goes to (433 - 111, 188 + 130) = (322, 318).
bool ProgramSuite::carry(std::uint64_t window, QPoint from, QPoint to, int stepMs, int steps) const {
    if (!moveTo(window, from) || !xdotool({"mousedown", "1"})) return false;
    for (int s = 1; s <= steps; ++s) {
        QThread::msleep(stepMs);
        if (!moveTo(window, from + (to - from) * s / steps)) return false;
    }
    return true;
}

// "n" answers the password question, and the path then goes into the save dialog; false when
// either window does not come or take the focus.
bool ProgramSuite::answerSaveAsUnprotected(const QString& path) const {
    const std::uint64_t question = waitForWindow("PASSWORD PROTECTION", kHangMs);
    if (!question || !waitForFocus(question) || !xdotool({"key", "n"})) return false;
    const std::uint64_t dialog = waitForWindow("Save Custom Presentation", kHangMs);
    return dialog && typeIntoFileDialog(dialog, path);
}

// Reads CLIPBOARD as UTF8_STRING through a private 1 x 1 window that is never mapped. The program
// taking ownership of the clipboard away from that window is what shows the copy happened. Returns
// no text when the display cannot be opened, `copy` fails, the owner does not change within 30 s,
// or no answer to the conversion arrives.
std::optional<QString> ProgramSuite::copiedText(const std::function<bool()>& copy) const {
    Display* d = XOpenDisplay(display().toLocal8Bit().constData());
    if (!d) return std::nullopt;
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom into = XInternAtom(d, "TV_TEST_COPIED", False);
    const Window own = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // The clipboard is taken first, so that a copy that did not happen leaves nothing to read
    // rather than what an earlier copy put there.
    XSetSelectionOwner(d, clipboard, own, CurrentTime);
    XSync(d, False);
    std::optional<QString> text;
    const auto taken = [&] { return XGetSelectionOwner(d, clipboard) != own; };
    if (copy() && waitUntil(taken, 30000)) {
        XConvertSelection(d, clipboard, utf8, into, own, CurrentTime);
        XFlush(d);
        // Events are drained until the answer to this window's request comes. A property of None
        // means the owner refused, which ends the wait with no text. Reading deletes the property,
        // and the length limit counts 32-bit units, so up to 4 MB are read.
        waitUntil(
            [&] {
                XEvent e;
                while (XPending(d)) {
                    XNextEvent(d, &e);
                    if (e.type == SelectionNotify && e.xselection.requestor == own) {
                        if (e.xselection.property == None) return true;
                        Atom type = None;
                        int format = 0;
                        unsigned long items = 0, left = 0;
                        unsigned char* data = nullptr;
                        if (XGetWindowProperty(d, own, into, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items,
                                               &left, &data) == Success &&
                            data) {
                            // Only 8-bit data is taken as text; `items` is then its byte count.
                            if (format == 8) text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
                            XFree(data);
                        }
                        return true;
                    }
                }
                return false;
            },
            30000);
    }
    XDestroyWindow(d, own);
    XCloseDisplay(d);
    return text;
}

// Replaces the box's whole text: Ctrl+A selects, then the text is typed with 30 ms between keys.
// The box is copied back and compared, and a mismatch, dropped keys included, leads to another
// try, up to five.
bool ProgramSuite::typeInto(std::uint64_t window, const QString& text) const {
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (!waitForFocus(window)) return false;
        if (!xdotool({"key", "ctrl+a"}) || !xdotool({"type", "--delay", "30", text})) return false;
        const std::optional<QString> shown = copiedText([&] { return xdotool({"key", "ctrl+a", "ctrl+c"}); });
        if (shown == text) return true;
        std::fprintf(stderr, "typed \"%s\", the box holds \"%s\": typing it again\n", qPrintable(text),
                     shown ? qPrintable(*shown) : "(nothing copied)");
    }
    return false;
}

// Return confirms the dialog only once the typed path has been read back from the box.
bool ProgramSuite::typeIntoFileDialog(std::uint64_t dialog, const QString& path) const {
    return typeInto(dialog, path) && xdotool({"key", "Return"});
}

bool ProgramSuite::saveAsUnprotected(const QString& path) const {
    return answerSaveAsUnprotected(path) && waitUntil([&] { return QFileInfo::exists(path); }, kHangMs);
}

// `keys` are split on spaces and each goes to its own xdotool call: "Tab Return" sends Tab, then
// Return. An empty string sends nothing and succeeds once the box has the focus.
bool ProgramSuite::answer(const QString& title, const QString& keys) const {
    const std::uint64_t box = waitForWindow(title, kHangMs);
    if (!box || !waitForFocus(box)) return false;
    for (const QString& key : keys.split(' ', Qt::SkipEmptyParts))
        if (!xdotool({"key", key})) return false;
    return true;
}

// The window is taken to listen to keys when its controls are drawn enabled, no please-wait window
// is up, and it holds the focus.
bool ProgramSuite::waitForKeys(std::uint64_t window) const {
    return waitUntil([&] { return controlsEnabled(window) && !windowShown("Please Wait"); }, kHangMs) &&
           waitForFocus(window);
}

// `menuKey` goes to the window itself; the entry keys go to whatever has the focus once a menu is
// seen, which is the open menu.
bool ProgramSuite::menuCommand(std::uint64_t window, const QString& menuKey, const QStringList& entryKeys) const {
    if (!waitForKeys(window) || !xdotool({"key", "--window", QString::number(window), menuKey})) return false;
    if (!waitForMenu()) {
        keepScreen("menu-not-shown");
        return false;
    }
    for (const QString& key : entryKeys)
        if (!xdotool({"key", key})) return false;
    return true;
}

// Each round clicks and waits up to 3 s for the title. The deadline is only checked before a
// round, so the whole can run up to one round past `timeoutMs`.
bool ProgramSuite::clickUntilWindow(std::uint64_t window, QPoint at, const QString& title, int timeoutMs) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (!clickAt(window, at)) return false;
        if (waitForWindow(title, 3000)) return true;
    }
    return false;
}

// The pointer rests at `to` for 300 ms before the button is released.
bool ProgramSuite::drag(std::uint64_t window, QPoint from, QPoint to, int stepMs) const {
    if (!carry(window, from, to, stepMs)) return false;
    QThread::msleep(300);
    return xdotool({"mouseup", "1"});
}

// The slots are fixed window coordinates. The drop is done when the thumbnail numbered `slides`
// exists (12 slides wait for thumbnail12.jpg), the please-wait window is gone and the first show
// slot is drawn. showSlot's place moves down by the window's extra height over kMainWindowSize:
// 100 pixels taller moves it down by 100.
bool ProgramSuite::dragBankIntoShow(std::uint64_t window, int slides) const {
    const QPoint firstBankSlot(433, 188), firstShowSlot(100, 578);
    // The click selects the first slide, and Ctrl+A the rest: each drawn before the next step.
    const QRect bank = bankPage(windowSize(window));
    if (!waitForBankSlides(window) || !waitForControls(window) || !clickAt(window, firstBankSlot) ||
        !waitForSelectedSlots(window, 1, bank))
        return false;
    if (!xdotool({"key", "ctrl+a"})) return false;
    // With a single slide Ctrl+A adds nothing to the selection, so this wait applies only to more
    // than one.
    if (slides > 1 && !waitUntil([&] { return selectedSlots(window, bank) > 1; }, kHangMs)) return false;
    if (!drag(window, firstBankSlot, firstShowSlot, 120)) return false;
    const QString last = appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(slides);
    if (!waitUntil([&] { return QFileInfo::exists(last); }, kHangMs)) return false;
    // The drop ends with the show drawn and the please-wait window gone.
    return waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs) &&
           waitForPicture(window, showSlot(1).translated(0, windowSize(window).height() - kMainWindowSize.height()),
                          kShowGround);
}

// Row centres, in window coordinates, of the tree's band from 4 % to 26 % of the width and from y
// 140 to 73 % of the height.
std::vector<int> ProgramSuite::treeRows(std::uint64_t window) const {
    // The tree's column of icons and captions, below its top edge (at the same place at every
    // window size: the logo above it keeps its height) and above its bottom one.
    const QSize size = windowSize(window);
    const int x0 = size.width() * 4 / 100, x1 = size.width() * 26 / 100;
    const int y0 = 140, y1 = size.height() * 73 / 100;
    const QImage band = windowPicture(window, QRect(x0, y0, x1 - x0, y1 - y0));
    std::vector<int> rows;
    if (band.isNull()) return rows;
    // A line of the band is drawn where any of its pixels is not the tree's white. A row is a run
    // of drawn lines as tall as a caption or a highlighted row; an edge of the tree is thinner.
    const auto drawn = [&](int y) {
        for (int x = 0; x < band.width(); ++x) {
            const QRgb px = band.pixel(x, y);
            if (qRed(px) < 200 || qGreen(px) < 200 || qBlue(px) < 200) return true;
        }
        return false;
    };
    int start = -1;
    for (int y = 0; y <= band.height(); ++y) {
        const bool on = y < band.height() && drawn(y);
        if (on && start < 0) start = y;
        if (!on && start >= 0) {
            if (y - start >= 8 && y - start <= 40) rows.push_back(y0 + (start + y) / 2);
            start = -1;
        }
    }
    return rows;
}

bool ProgramSuite::waitForTreeRows(std::uint64_t window, int atLeast) const {
    if (waitUntil([&] { return int(treeRows(window).size()) >= atLeast; }, kHangMs)) return true;
    keepScreen("tree-rows-missing");
    return false;
}

// The mapped children of the root with override_redirect set, which a window manager does not
// manage, such as menus and tooltips, with their places on the screen. The rest of the aggregate
// is value-initialised, so a window without a window type is no tooltip; only a single type atom
// equal to the tooltip type makes one.
std::vector<ProgramSuite::UnmanagedWindow> ProgramSuite::unmanagedWindows() const {
    std::vector<UnmanagedWindow> found;
    Display* d = XOpenDisplay(display().toLocal8Bit().constData());
    if (!d) return found;
    const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(d, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Window rootReturn = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || !a.override_redirect)
                continue;
            UnmanagedWindow w{QRect(a.x, a.y, a.width, a.height)};
            Atom actual = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, children[i], type, 0, 1, False, XA_ATOM, &actual, &format, &items, &left, &data) ==
                    Success &&
                data) {
                w.tooltip = items == 1 && *reinterpret_cast<Atom*>(data) == tooltip;
                XFree(data);
            }
            found.push_back(w);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(d);
    return found;
}

// On a 1920 x 1080 screen a 960 x 540 window is skipped as a cover, a 19 x 500 one as a helper,
// and a 200 x 300 one counts as a menu.
bool ProgramSuite::menuShown() const {
    Display* d = XOpenDisplay(display().toLocal8Bit().constData());
    if (!d) return false;
    const QSize screen(DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d)));
    XCloseDisplay(d);
    // A menu is more than a window manager's helper window of a pixel and less than a cover of a
    // whole monitor; a tooltip says what it is.
    for (const UnmanagedWindow& w : unmanagedWindows()) {
        const QRect& r = w.place;
        if (w.tooltip || r.width() < 20 || r.height() < 20) continue;
        if (r.width() >= screen.width() / 2 && r.height() >= screen.height() / 2) continue;
        return true;
    }
    return false;
}

// With `shown` false it waits for every menu to close.
bool ProgramSuite::waitForMenu(bool shown) const {
    return waitUntil([&] { return menuShown() == shown; }, kHangMs);
}


int ProgramSuite::bankSlidePixels(std::uint64_t window) const {
    const QImage page = windowPicture(window, bankPage(windowSize(window)));
    if (page.isNull()) return 0;
    // The scroll bar beside the page and the caption above it are left out by the page's bounds.
    return bankSlidePixelsIn(page);
}

// A busy pointer is any of the usual cursor names for waiting or progress; what it is called comes
// from shownPointer.
bool ProgramSuite::pointerBusy() const {
    const QString name = shownPointer(display()).name;
    return name == "wait" || name == "watch" || name == "progress" || name == "left_ptr_watch";
}

bool ProgramSuite::waitForBankSlides(std::uint64_t window) const {
    // The opening draws the bank and takes the please-wait window away, and only then gives the
    // window its controls back, with the ordinary pointer: a click before is dropped.
    return waitUntil(
        [&] {
            // 5000 slide pixels mark the bank as drawn; the other three show that the program
            // gives input back.
            return bankSlidePixels(window) > 5000 && !windowShown("Please Wait") && !pointerBusy() &&
                   controlsEnabled(window);
        },
        kHangMs);
}

// A solid 30 x 30 red block is no frame: its top-left pixel passes the run test, but (x + 6, y +
// 6) is red too. A frame's edges must be thinner than 6 pixels for its corner to count.
int ProgramSuite::selectedSlots(std::uint64_t window, const QRect& area) const {
    const QImage picture = windowPicture(window, area);
    if (picture.isNull()) return 0;
    // A frame's top-left corner: red with red running right and down from it for 20 pixels,
    // neither above nor left of it, and a frame's width in from it the slot's picture, not red (a
    // red area of a slide is no frame).
    const auto red = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() && framedRed(picture.pixel(x, y));
    };
    int corners = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!red(x, y) || red(x - 1, y) || red(x, y - 1)) continue;
            bool frame = true;
            for (int k = 1; k <= 20 && frame; ++k) frame = red(x + k, y) && red(x, y + k);
            corners += frame && !red(x + 6, y + 6);
        }
    return corners;
}

bool ProgramSuite::waitForSelectedSlots(std::uint64_t window, int count, const QRect& area) const {
    return waitUntil([&] { return selectedSlots(window, area) == count; }, kHangMs);
}

// At least a third of the area must differ from `ground` by more than 10 in some channel: a 100 x
// 60 area needs 2000 such pixels.
bool ProgramSuite::waitForPicture(std::uint64_t window, const QRect& area, QRgb ground) const {
    return waitUntil(
        [&] {
            const QImage picture = windowPicture(window, area);
            if (picture.isNull()) return false;
            int other = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) other += !nearRgb(picture.pixel(x, y), ground, 10);
            return other * 3 >= picture.width() * picture.height();
        },
        kHangMs);
}

// Each failing step names itself on stderr and keeps a screenshot. The click must land on the
// tree's empty part, since success needs no row drawn selected afterwards.
bool ProgramSuite::focusTree(std::uint64_t window, QPoint at, int rows) const {
    const auto failed = [&](const char* step) {
        std::fprintf(stderr, "the tree was not given the keyboard: %s\n", step);
        keepScreen("tree-not-focused");
        return false;
    };
    if (!waitForTreeRows(window, rows)) return failed("its rows are not drawn");
    if (!waitForControls(window)) return failed("the window does not take input");
    if (!clickAt(window, at)) return failed("the click could not be made");
    if (!waitForFocus(window)) return failed("the window did not get the keyboard focus");
    if (!waitUntil([&] { return !selectedTreeRow(window).has_value(); }, kHangMs))
        return failed("the click did not clear the selection");
    return true;
}

bool ProgramSuite::treeKeys(std::uint64_t window, const QStringList& keys) const {
    // What a key changes: the rows drawn (a folder opened or closed) and the row drawn selected.
    const auto drawn = [&] { return std::make_pair(treeRows(window), selectedTreeRow(window)); };
    for (const QString& key : keys) {
        const auto before = drawn();
        if (!xdotool({"key", key})) return false;
        // Return opens (the caller checks what). Home on the top row, which the tree starts with
        // as its current row (framed, not selected), and "+" on a folder unfolded already leave
        // the tree as it is: the key after them shows where they left it.
        if (key == "Return" || key == "Home" || key == "plus") continue;
        if (!waitUntil([&] { return drawn() != before; }, kHangMs)) {
            std::fprintf(stderr, "the tree did not draw the change of key %s\n", qPrintable(key));
            keepScreen("tree-key-not-taken");
            return false;
        }
    }
    return true;
}

bool ProgramSuite::openFirstTreeItem(std::uint64_t window) const {
    // treeKeys checks that Down, Right and the second Down each change what is drawn; Home and
    // Return are not checked, and what Return opened is left to the caller.
    return focusTree(window) && treeKeys(window, {"Home", "Down", "Right", "Down", "Return"});
}

// Reads a one-pixel column at 26 % of the width. A pixel is marked when any channel is under 225;
// the first run at least 10 tall, from the top, gives the row: a run from 300 to 318 answers 140 +
// 309 = 449.
std::optional<int> ProgramSuite::selectedTreeRow(std::uint64_t window) const {
    const QSize size = windowSize(window);
    const int x = size.width() * 26 / 100;
    // Below the tree's top edge, which stands at the same place at every window size (as for
    // treeRows): a share of a lower window's height would reach into the edge's dark band.
    const int y0 = 140, y1 = size.height() * 73 / 100;
    const QImage column = windowPicture(window, QRect(x, y0, 1, y1 - y0));
    if (column.isNull()) return std::nullopt;
    int start = -1;
    for (int y = 0; y < column.height(); ++y) {
        const QRgb px = column.pixel(0, y);
        const bool marked = qRed(px) < 225 || qGreen(px) < 225 || qBlue(px) < 225;
        if (marked && start < 0) start = y;
        if (!marked && start >= 0) {
            if (y - start >= 10) return y0 + (start + y) / 2;
            start = -1;
        }
    }
    return std::nullopt;
}

// A row is only accepted when two tries in a row select the same one, so the first try never
// returns (`last` is still empty) and at least two clicks and typings are made, six at most.
std::optional<int> ProgramSuite::treeRowByCaption(std::uint64_t window, const QString& caption) const {
    const QSize size = windowSize(window);
    std::optional<int> last;
    for (int tries = 0; tries < 6; ++tries) {
        // A click on the tree's empty part clears its selection: once none is drawn, the program
        // has taken the click, and the next selection drawn is the typed one.
        if (!clickAt(window, {size.width() * 13 / 100, size.height() * 60 / 100})) return std::nullopt;
        if (!waitUntil([&] { return !selectedTreeRow(window).has_value(); }, kHangMs)) return std::nullopt;
        // The type-ahead takes letters typed within 0.4 s of each other as one search: a pause
        // longer than that makes the caption a search of its own.
        QThread::msleep(600);
        if (!xdotool({"type", "--delay", "30", caption})) return std::nullopt;
        std::optional<int> row;
        if (!waitUntil([&] { return (row = selectedTreeRow(window)).has_value(); }, kHangMs)) return std::nullopt;
        if (row == last) return row;
        if (last)
            std::fprintf(stderr, "typed \"%s\" into the tree twice, and two rows were selected: typing it again\n",
                         qPrintable(caption));
        last = row;
    }
    return std::nullopt;
}

// The window's own width and height, its border left out; an empty size when it cannot be read.
QSize ProgramSuite::windowSize(std::uint64_t window) const {
    Display* d = XOpenDisplay(display().toLocal8Bit().constData());
    if (!d) return {};
    XWindowAttributes a;
    QSize size;
    if (XGetWindowAttributes(d, window, &a)) size = QSize(a.width, a.height);
    XCloseDisplay(d);
    return size;
}

// Kept only when TV_SCREENSHOTS names a folder. `name` carries its own suffix, from which
// QImage::save picks the format.
void keepScreenshot(const QImage& picture, const QString& name) {
    const QString dir = qEnvironmentVariable("TV_SCREENSHOTS");
    if (!dir.isEmpty()) picture.save(dir + "/" + name);
}

// ImageMagick's import takes the whole root window of the test's display; execute blocks until it
// ends.
void ProgramSuite::keepScreen(const QString& name) const {
    const QString dir = qEnvironmentVariable("TV_SCREENSHOTS");
    if (!dir.isEmpty())
        QProcess::execute("import", {"-display", display(), "-window", "root", dir + "/" + name + ".png"});
}

// An empty `area` means the whole window. The low 24 bits of each pixel value are read as 0xRRGGBB
// with full alpha. A read that fails, for example an area reaching outside the window, leaves a
// null picture.
QImage ProgramSuite::windowPicture(std::uint64_t window, const QRect& area) const {
    Display* d = XOpenDisplay(display().toLocal8Bit().constData());
    if (!d) return {};
    QImage picture;
    XWindowAttributes a;
    if (XGetWindowAttributes(d, window, &a)) {
        const QRect r = area.isEmpty() ? QRect(0, 0, a.width, a.height) : area;
        if (XImage* img = XGetImage(d, window, r.x(), r.y(), unsigned(r.width()), unsigned(r.height()), AllPlanes,
                                    ZPixmap)) {
            picture = QImage(r.size(), QImage::Format_RGB32);
            for (int y = 0; y < r.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < r.width(); ++x) line[x] = QRgb(XGetPixel(img, x, y) & 0xffffff) | 0xff000000u;
            }
            XDestroyImage(img);
        }
    }
    XCloseDisplay(d);
    return picture;
}

bool ProgramSuite::officeRunsUnder(const QString& folderPath) { return !officeProcessesUnder(folderPath).isEmpty(); }

// The processes whose full command line contains `folderPath` + "/temp".
QList<qint64> ProgramSuite::officeProcessesUnder(const QString& folderPath) {
    return processesMatching(folderPath + "/temp");
}

// pgrep -f matches whole command lines and prints one pid per line; lines that are not numbers are
// skipped, and no match gives an empty list.
QList<qint64> ProgramSuite::processesMatching(const QString& text) {
    QProcess pgrep;
    pgrep.start("pgrep", {"-f", text});
    pgrep.waitForFinished(5000);
    QList<qint64> pids;
    for (const QByteArray& line : pgrep.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const qint64 pid = line.trimmed().toLongLong(&ok);
        if (ok) pids << pid;
    }
    return pids;
}

// At least one click is always made: the check at the top is skipped in the first round (patience
// 2000). Patience runs 2000, 4000, 8000 ms and on until kHangMs has passed. A `modifier` such as
// ctrl is held around the click within one xdotool call.
bool ProgramSuite::clickUntilSelected(std::uint64_t window, QPoint at, const QRect& area, int selected,
                                      const QString& modifier) const {
    QElapsedTimer t;
    t.start();
    // Each click is given twice the time of the one before to show, so that on a slow machine a
    // click is not repeated (a Ctrl+click undone) while it is still on its way.
    for (int patienceMs = 2000; t.elapsed() < kHangMs; patienceMs *= 2) {
        if (selectedSlots(window, area) == selected && patienceMs > 2000) return true;
        if (!moveTo(window, at)) return false;
        const bool clicked = modifier.isEmpty() ? xdotool({"click", "1"})
                                                : xdotool({"keydown", modifier, "click", "1", "keyup", modifier});
        if (!clicked) return false;
        // A click the program took is drawn at once; a dropped one never is: click again.
        if (waitUntil([&] { return selectedSlots(window, area) == selected; }, patienceMs)) return true;
    }
    return false;
}

bool ProgramSuite::dropPlaceShown(std::uint64_t window) const {
    // The show's pane: below the bank, to the window's bottom edge.
    const QSize size = windowSize(window);
    const int top = size.height() - 190;
    const QImage show = windowPicture(window, QRect(0, top, size.width(), 190));
    if (show.isNull()) return false;
    const auto red = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < show.width() && y < show.height() && (show.pixel(x, y) & 0xffffff) == 0xff0000;
    };
    // The red run through (x, y) along the line.
    const auto across = [&](int x, int y) {
        int w = red(x, y) ? 1 : 0;
        for (int l = x - 1; red(l, y); --l) ++w;
        for (int r = x + 1; red(r, y); ++r) ++w;
        return w;
    };
    for (int x = 0; x < show.width(); ++x)
        for (int y = 0; y < show.height(); ++y) {
            if (!red(x, y) || red(x, y - 1)) continue;
            int bottom = y;
            while (red(x, bottom + 1)) ++bottom;
            if (bottom - y + 1 >= 40 && across(x, y) <= 5 && across(x, bottom) <= 5) return true;
            // Jumping to the run's bottom scans each red run of a column once.
            y = bottom;
        }
    return false;
}

bool ProgramSuite::dragWholeBankOnto(std::uint64_t window, int slides, QPoint onto) const {
    const QPoint firstBankSlot(433, 188);
    // The bank's slots, the corners of their frames inside: a little wider than its page.
    const QSize size = windowSize(window);
    const QRect bank(size.width() * 30 / 100, size.height() * 14 / 100, size.width() * 67 / 100, size.height() * 58 / 100);
    // The count of frames expected is capped at 20: a 35-slide deck waits for 20 drawn frames.
    const int shown = std::min(slides, 20);
    if (!waitForBankSlides(window) || !waitForControls(window) || !clickAt(window, firstBankSlot) ||
        !waitForSelectedSlots(window, 1, bank))
        return false;
    // Ctrl+A pressed again while the program has not drawn the whole bank selected: one pressed
    // right after the click can go unanswered, and a user presses it again.
    QElapsedTimer t;
    t.start();
    // Each Ctrl+A is given 3 s to be drawn before it is pressed again, until kHangMs has passed.
    for (bool all = false; !all;) {
        if (t.elapsed() >= kHangMs || !xdotool({"key", "ctrl+a"})) return false;
        all = waitUntil([&] { return selectedSlots(window, bank) == shown; }, 3000);
    }
    if (!drag(window, firstBankSlot, onto)) return false;
    const QString last = appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(slides);
    return waitUntil([&] { return QFileInfo::exists(last) && !windowShown("Please Wait"); }, kHangMs) &&
           waitForPicture(window, showSlot(1).translated(0, windowSize(window).height() - kMainWindowSize.height()),
                          kShowGround) &&
           waitForControls(window);
}

// Reads a 36 x 16 patch at (55, 50) and counts pixels darker than grey 100; more than 30 of them
// mean the label there is drawn dark, taken as enabled controls. A picture that cannot be read
// counts none, so the controls read as disabled.
bool ProgramSuite::controlsEnabled(std::uint64_t window) const {
    const QImage label = windowPicture(window, QRect(55, 50, 36, 16));
    int dark = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) dark += qGray(label.pixel(x, y)) < 100;
    return dark > 30;
}

bool ProgramSuite::waitForControls(std::uint64_t window) const {
    return waitUntil([&] { return controlsEnabled(window); }, kHangMs);
}

bool ProgramSuite::dragBankSlide(std::uint64_t window, QPoint from, QPoint to) const {
    // The area passed is empty, so clickUntilSelected counts frames over the whole window.
    return waitForBankSlides(window) && waitForControls(window) && clickUntilSelected(window, from, {}) &&
           drag(window, from, to, 120);
}

}  // namespace tvtest
