#include "platform/office/lo/office_process.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"
#include "core/storedzip.h"
#include "platform/office/leftovers.h"
#include "platform/scratchfolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace tv::office::lo {

namespace {

// Settings written into the fresh profile before the first start: no first-start work, no lock
// files (a killed process leaves stale locks that make later hidden loads fail silently; only
// Misc/UseLocking stops the ".~lock.<name>#" files beside the documents, the other two settings
// alone do not), no relative links on save, no presenter screen, no document recovery, and no
// preview picture in a saved ".ppt": LibreOffice writes one into the SummaryInformation stream of
// every ".ppt" by default, an uncompressed bitmap of the first slide (511 x 383 pixels, 24 bits)
// of 588 KB, whatever the slides weigh. Nothing reads it back: LibreOffice opens the file alike
// without it, and the program makes its thumbnails itself.
const char* const kRegistry = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>7.4</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="FirstStartWizardCompleted" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentOOoLockFile" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentSystemFileLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Save/URL"><prop oor:name="FileSystem" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Save/URL"><prop oor:name="Internet" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Save/Document"><prop oor:name="WarnAlienFormat" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Filter/Microsoft/Export"><prop oor:name="EnablePowerPointPreview" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Impress/Misc/Start"><prop oor:name="EnablePresenterScreen" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/AutoSave"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";

// For the headless engine only: Impress's sidebar stays hidden. LibreOffice builds the sidebar of
// every document it loads, hidden or not, later, from a timer of its main loop; building the
// panels of a presentation in the middle of the engine's own calls (a document closed, or its
// view turned to the slide sorter, a moment before) went through freed memory and took the office
// down (SIGSEGV in the slide panels under SidebarController::CreatePanels, seen under load in the
// copies between slide sizes). The engine never shows a sidebar, so it is never built.
const char* const kHeadlessRegistry =
    R"(<item oor:path="/org.openoffice.Office.Views/Windows"><node oor:name="simpress/10336" oor:op="replace">)"
    R"(<prop oor:name="Visible" oor:type="xs:boolean"><value>false</value></prop>)"
    R"(<node oor:name="UserData"><prop oor:name="Data" oor:type="xs:string"><value>V2,H,0</value></prop></node>)"
    R"(</node></item>
)";

// For the display-attached office only: the slide show draws no sign of its own. While it makes
// a slide ready (at every change of slide, the first included) the show draws its wait sign, a
// 16 x 16 "pause" icon, in the bottom left corner of the audience's monitor, for a frame or two
// (10 to 36 ms seen), over the black beside the slide or over the slide itself. The sign is the
// icon "sd/res/waiticon.png" of the office's icon set, and it goes nowhere else: an icon set of
// the profile's own holds that one icon, fully transparent, and the office takes every other
// icon from its own set (it falls back to it for what a set lacks), so the editor looks as ever.
const char* const kIconSetName = "tessavue";
const char* const kDisplayRegistry =
    R"(<item oor:path="/org.openoffice.Office.Paths/Paths/org.openoffice.Office.Paths:NamedPath['Iconset']/InternalPaths"><node oor:name="%1" oor:op="fuse"/></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="SymbolStyle" oor:op="fuse"><value>%2</value></prop></item>
)";

// Writes the icon set of the display-attached office into `folder`; false when it cannot.
bool writeIconSet(const QString& folder) {
    QImage none(16, 16, QImage::Format_ARGB32);
    none.fill(Qt::transparent);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !none.save(&buffer, "PNG")) return false;
    return QDir().mkpath(folder) &&
           writeStoredZip(folder + QStringLiteral("/images_%1.zip").arg(QLatin1String(kIconSetName)),
                          {{QStringLiteral("sd/res/waiticon.png"), png}});
}

// The setting of glibc's allocator that makes the office give memory back (setGiveMemoryBack).
// The allocator serves a block of 128 KB or more from a mapping of its own, which goes back to
// the system when the block is freed; but each such free raises that bound to the block's size
// (up to 32 MB), and from then on blocks below it come from the heap, whose freed memory is kept
// for reuse and rarely returns. A decoded picture of a slide is such a block of megabytes: after
// the bank let a deck of large pictures go, the office kept hundreds of megabytes it no longer
// used, and grew with each such deck (bench_memory, 68 slides of 2000 x 1500 pixels: 730 MB
// while open, then 600 MB kept after the close, 900 MB after another round). A bound set by hand
// is never raised: at 1 MB every picture gets its mapping and gives it back at its close (150 MB
// after each round, as before the first), while the smaller blocks of the office's everyday work
// stay on the heap, where they are reused at once (at 128 KB those cost a plain deck's first
// opening 5 %; at 1 MB nothing measurable). The memory of each picture now comes fresh from the
// system: a deck of 68 photographs opens 3 to 5 % slower than in an office that serves them from
// what the decks before left it.
const char* const kGiveMemoryBack[] = {"MALLOC_MMAP_THRESHOLD_=1048576"};

// The office-side half of giving memory back (OfficeProcess::memoryGiverUrl): a UNO component in
// Python, which the office runs through its own Python loader, whose one call has glibc's
// allocator return the free pages it keeps (malloc_trim). Most of what a deck costs the office
// is not large blocks but a great many small ones (shapes, the cells and charts of embedded
// spreadsheets, their documents' own structures), made on the threads that serve the engine's
// calls, in the allocator's per-thread arenas. When the deck is closed they are freed, but an
// arena gives memory back only from its top, and a few blocks still in use pin the rest
// (bench_memory --embedded, 20 spreadsheets of three sheets with charts and 1000 custom shapes
// over 68 slides: 1.3 GB while the bank held it, all of it kept after the close, 1.5 GB more
// after an opening from its sheet; with the trim the office is 100 MB above its start after the
// first close and 140 MB after the second, and it opens the deck no slower). Nothing the office
// offers over UNO reaches the allocator, hence the component; loading Python costs the office
// about 10 MB and 60 ms once, a trim after a closed deck 30 ms. What stays is what the office
// itself no longer frees, about 40 MB with each opening of such a deck.
const char* const kMemoryGiverName = "org.tessavue.GiveMemoryBack";
const char* const kMemoryGiver = R"(# The office gives the free memory its allocator keeps back to the system (glibc's malloc_trim).
import ctypes

import unohelper
from com.sun.star.task import XJobExecutor


class GiveMemoryBack(unohelper.Base, XJobExecutor):
    def __init__(self, ctx):
        self.trim = ctypes.CDLL("libc.so.6").malloc_trim

    def trigger(self, event):
        self.trim(0)


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(GiveMemoryBack, "%1", ())
)";

std::atomic<int> g_counter{0};

// Writes the office's build id where a fresh profile keeps it (user/extensions/buildid). A
// profile without it makes the office take itself for a new installation: it rebuilds the
// profile's extension cache and ends with kRestartCode, and the whole start is made a second
// time (0.25 to 0.3 s each, measured). The id comes from the installation's versionrc; without
// one the profile is left to the office, which then restarts as before.
void seedBuildId(const QString& programDir, const QString& profileDir) {
    QFile version(programDir + QStringLiteral("/versionrc"));
    if (!version.open(QIODevice::ReadOnly)) return;
    QByteArray id;
    while (!version.atEnd()) {
        const QByteArray line = version.readLine().trimmed();
        if (line.startsWith("buildid=")) id = line.mid(8);
    }
    if (id.isEmpty() || !QDir().mkpath(profileDir + QStringLiteral("/user/extensions"))) return;
    QFile out(profileDir + QStringLiteral("/user/extensions/buildid"));
    if (out.open(QIODevice::WriteOnly)) out.write(id);
}

// LibreOffice's component lists without its GStreamer media backend, written into `folder`, and
// the bootstrap setting that makes the office read them instead of its own (and no extensions':
// the engine's fresh profile has none it needs). Empty when the lists cannot be made (the office
// then starts with its own).
//
// Why: the headless engine never plays media, yet LibreOffice builds a GStreamer pipeline for a
// media shape it loads, copies or exports (for a frame to draw and for the size). For a linked
// file that is missing, empty or not media, it disposes that pipeline while GStreamer's threads
// still use it ("invalid unclassed pointer in cast to 'GObject'" in its log): freed memory is
// written, and the process can go down later in whatever it does next. Without the backend no pipeline is built, and a media shape is drawn with
// LibreOffice's media symbol, as for any file GStreamer cannot read.
QString servicesWithoutMedia(const QString& programDir, const QString& folder) {
    const QDir source(programDir + QStringLiteral("/services"));
    const QStringList files = source.entryList({QStringLiteral("*.rdb")}, QDir::Files);
    if (files.isEmpty() || !QDir().mkpath(folder)) return {};
    static const QRegularExpression mediaBackend(
        QStringLiteral("<component [^>]*libavmediagst[^>]*>.*?</component>"),
        QRegularExpression::DotMatchesEverythingOption);
    bool removed = false;
    for (const QString& name : files) {
        QFile in(source.filePath(name));
        if (!in.open(QIODevice::ReadOnly)) return {};
        QString text = QString::fromUtf8(in.readAll());
        const qsizetype before = text.size();
        text.remove(mediaBackend);
        removed = removed || text.size() != before;
        QFile out(folder + '/' + name);
        const QByteArray bytes = text.toUtf8();
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) return {};
    }
    if (!removed) return {};
    return QStringLiteral("<%1>*").arg(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded));
}

}  // namespace

const char* OfficeProcess::memoryGiverName() { return kMemoryGiverName; }

OfficeProcess::~OfficeProcess() { kill(); }

QString OfficeProcess::start(const QString& programDir, const QString& scratchDir) {
    kill();
    errorNumber_ = kErrNone;
    scratchDir_ = scratchDir;
    const QString binary = programDir + QStringLiteral("/soffice.bin");
    if (!QFileInfo(binary).isExecutable()) return QStringLiteral("LibreOffice is not installed (%1 missing)").arg(binary);
    if (!QDir().mkpath(scratchDir)) return failedWrite(QStringLiteral("cannot create %1").arg(scratchDir), false);

    const int n = ++g_counter;
    profileDir_ = QDir(scratchDir).absoluteFilePath(runScratchName(QStringLiteral("profile"), QString::number(n)));
    QDir(profileDir_).removeRecursively();
    if (!QDir().mkpath(profileDir_ + "/user"))
        return failedWrite(QStringLiteral("cannot create %1").arg(profileDir_), false);
    const QString seedFailure = QStringLiteral("cannot seed the office profile in %1").arg(profileDir_);
    QByteArray registry(kRegistry);
    if (display_.isEmpty()) {
        registry.insert(registry.lastIndexOf("</oor:items>"), kHeadlessRegistry);
    } else {
        const QString icons = profileDir_ + QStringLiteral("/icons");
        if (!writeIconSet(icons)) return failedWrite(seedFailure, false);
        const QString url = QUrl::fromLocalFile(icons).toString(QUrl::FullyEncoded).toHtmlEscaped();
        registry.insert(registry.lastIndexOf("</oor:items>"),
                        QString::fromLatin1(kDisplayRegistry).arg(url, QLatin1String(kIconSetName)).toUtf8());
    }
    QFile reg(profileDir_ + "/user/registrymodifications.xcu");
    if (!reg.open(QIODevice::WriteOnly) || reg.write(registry) != registry.size() || !reg.flush())
        return failedWrite(seedFailure, reg.error() == QFileDevice::ResourceError);
    reg.close();
    seedBuildId(programDir, profileDir_);
    memoryGiverUrl_.clear();
    if (giveMemoryBack_) {
        const QString giver = profileDir_ + QStringLiteral("/givememoryback.py");
        const QByteArray text = QString::fromLatin1(kMemoryGiver).arg(QLatin1String(kMemoryGiverName)).toUtf8();
        QFile out(giver);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush())
            return failedWrite(seedFailure, out.error() == QFileDevice::ResourceError);
        memoryGiverUrl_ = QUrl::fromLocalFile(giver).toString(QUrl::FullyEncoded);
    }

    pipe_ = QStringLiteral("tessavue-%1-%2-%3")
                .arg(getpid())
                .arg(n)
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));

    binary_ = binary;
    // The headless engine goes without LibreOffice's media backend (see servicesWithoutMedia).
    services_ = display_.isEmpty() ? servicesWithoutMedia(programDir, profileDir_ + QStringLiteral("/services")) : QString();
    return spawn();
}

QString OfficeProcess::failedWrite(const QString& message, bool noRoom) {
    errorNumber_ = noRoom ? qint32(kErrDiskFull) : startFailureNumber();
    return message;
}

qint32 OfficeProcess::startFailureNumber() const {
    // A fresh profile takes about 250 KB, and the office's first start writes beside it: a volume
    // with less than this left is too full for a start.
    constexpr qint64 kStartRoomBytes = 1024 * 1024;
    if (errorNumber_ != kErrNone || scratchDir_.isEmpty()) return errorNumber_;
    // The volume the scratch folder is on, or would be on where it could not be made.
    QString folder = QFileInfo(scratchDir_).absoluteFilePath();
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).dir().absolutePath() != folder)
        folder = QFileInfo(folder).dir().absolutePath();
    return volumeTooFull(folder + QStringLiteral("/profile"), kStartRoomBytes) ? qint32(kErrDiskFull)
                                                                               : qint32(kErrNone);
}

QString OfficeProcess::respawn() {
    if (running()) return QStringLiteral("the office process still runs");
    return spawn();
}

QString OfficeProcess::spawn() {
    const QString& binary = binary_;
    const QString profileUrl = QUrl::fromLocalFile(profileDir_).toString(QUrl::FullyEncoded);
    ipcPipe_ = singleInstancePipe(profileUrl);
    exitCode_ = -1;
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<QByteArray> args = {
        binary.toLocal8Bit(),
        "--headless",
        "--invisible",
        "--nologo",
        "--norestore",
        "--nodefault",
        "--nolockcheck",
        ("--accept=pipe,name=" + pipe_ + ";urp;StarOffice.ComponentContext").toUtf8(),
        ("-env:UserInstallation=" + profileUrl).toUtf8(),
    };
    if (!services_.isEmpty()) args.push_back(("-env:URE_MORE_SERVICES=" + services_).toUtf8());
    if (!display_.isEmpty()) {
        // Display-attached: no --headless and no --invisible (documents are shown).
        args.erase(args.begin() + 1, args.begin() + 3);
    }
    std::vector<char*> argv;
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment of the child, prepared before fork. Its scratch files go inside the
    // profile folder, which goes with the process.
    const QString scratchTmp = profileDir_ + QStringLiteral("/tmp");
    if (!QDir().mkpath(scratchTmp)) return failedWrite(QStringLiteral("cannot create %1").arg(scratchTmp), false);
    std::vector<QByteArray> envStore;
    for (char** e = environ; e && *e; ++e) {
        const QByteArray entry(*e);
        if (!display_.isEmpty() && (entry.startsWith("DISPLAY=") || entry.startsWith("SAL_USE_VCLPLUGIN=")))
            continue;
        if (entry.startsWith("TMPDIR=") || entry.startsWith("TMP=") || entry.startsWith("TEMP=")) continue;
        // The memory helper runs in the office's own Python, which the office sets up from its
        // installation: a Python setting of the user's (PYTHONHOME, PYTHONPATH of another
        // Python) would make its start fail, and a failed start of Python ends the process.
        if (!memoryGiverUrl_.isEmpty() && entry.startsWith("PYTHON")) continue;
        envStore.push_back(entry);
    }
    if (!display_.isEmpty()) {
        envStore.push_back("DISPLAY=" + display_.toLocal8Bit());
        envStore.push_back("SAL_USE_VCLPLUGIN=gen");
    }
    envStore.push_back("TMPDIR=" + QFile::encodeName(scratchTmp));
    if (giveMemoryBack_) {
        for (const char* setting : kGiveMemoryBack) {
            const QByteArray name = QByteArray(setting).left(QByteArray(setting).indexOf('=') + 1);
            const bool set = std::any_of(envStore.begin(), envStore.end(),
                                         [&](const QByteArray& e) { return e.startsWith(name); });
            if (!set) envStore.push_back(setting);
        }
    }
    std::vector<char*> envp;
    for (QByteArray& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray devNull = "/dev/null";
    const pid_t parent = getpid();

    // A write to the pipe of a process that just died must not kill this program.
    std::signal(SIGPIPE, SIG_IGN);

    const pid_t pid = fork();
    if (pid < 0) return QStringLiteral("cannot start LibreOffice: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (pid == 0) {
        // The office dies with this program (also when it crashes), in a group of its own so
        // that a kill reaches every process it starts.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        setpgid(0, 0);
        const int fd = open(devNull.constData(), O_RDWR);
        if (fd >= 0) {
            dup2(fd, 0);
            dup2(fd, 1);
            dup2(fd, 2);
        }
        syscall(SYS_close_range, 3U, ~0U, 0U);
        std::signal(SIGPIPE, SIG_DFL);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    setpgid(pid, pid);  // also from this side, so a kill of the group works at once
    pid_ = pid;
    return {};
}

bool OfficeProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
        if (r == pid_ && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
        // Ended: take whatever it left in its group with it.
        ::kill(-pid_, SIGKILL);
        pid_ = -1;
        removePipeSockets(pipe_);
        removePipeSockets(ipcPipe_);
    }
    return false;
}

bool OfficeProcess::waitForExit(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (running()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        usleep(10000);
    }
    return true;
}

void OfficeProcess::kill() {
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        removePipeSockets(pipe_);
        removePipeSockets(ipcPipe_);
    }
    removeProfile();
}

void OfficeProcess::removeProfile() {
    if (!profileDir_.isEmpty()) QDir(profileDir_).removeRecursively();
    profileDir_.clear();
}

// ---- watchdog -------------------------------------------------------------------------------

Watchdog::Watchdog() : thread_([this] { run(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

void Watchdog::arm(pid_t processGroup, int ms) {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        group_ = processGroup;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    cv_.notify_all();
}

void Watchdog::disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
}

void Watchdog::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!armed_) {
            cv_.wait(lock);
            continue;
        }
        const auto deadline = deadline_;
        if (cv_.wait_until(lock, deadline) == std::cv_status::timeout && armed_ && deadline_ == deadline &&
            std::chrono::steady_clock::now() >= deadline_) {
            armed_ = false;
            fired_ = true;
            if (group_ > 0) {
                ::kill(-group_, SIGKILL);
                ::kill(group_, SIGKILL);
            }
        }
    }
}

}  // namespace tv::office::lo
