#include "presenting/player.h"

#include "core/errortext.h"
#include "platform/messagebox.h"
#include "platform/windowsearch.h"
#include "presenting/consolecontroller.h"
#include "presenting/consolewindow.h"
#include "presenting/playedshow.h"
#include "presenting/showlog.h"
#include "presenting/sourcelinks.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QTimer>

#include <map>
#include <optional>

namespace tv::presenting {

namespace {

const QString kPresentTitle = QStringLiteral("PRESENT PRESENTATION");
const QString kShowTitle = QStringLiteral("SLIDE SHOW");

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

SaveQuestion saveQuestionFor(bool savedUnderName, const QString& fileName, const QString& scratchName) {
    if (savedUnderName) return SaveQuestion::None;
    if (!fileName.toLower().contains(QLatin1String(".ppt")) || fileName.compare(scratchName, Qt::CaseInsensitive) == 0)
        return SaveQuestion::SaveAsNew;
    return SaveQuestion::SaveInPlace;
}

// The copy being played: prepared in the engine (where the console reads its notes, links and
// pictures) and shown from a scratch file by the show's office process.
struct Player::Prepared {
    office::PresentationId copy;
    QString playFile;
    int S = 1;
    int slideCount = 0;
    bool lost = false;       // the show's office process was lost during the show
    bool engineLost = false;  // the engine was lost during the show
    qint32 errorNumber = 0;   // why the copy or the show's office failed, when it says (a full disk)
};

Player::Player(office::OfficeEngine& engine, ShowOfficeFactory showOffice, ShowWindows& windows, SourceDesktop& desktop,
               PlayerHost& host, QString appPath, ScratchPaths scratch, QString productName)
    : engine_(engine), showOfficeFactory_(std::move(showOffice)), windows_(windows), desktop_(desktop), host_(host),
      appPath_(std::move(appPath)), scratch_(std::move(scratch)), productName_(std::move(productName)) {
    startThread_ = new QThread;
    startThread_->setObjectName(QStringLiteral("show start"));
    onStartThread_ = new QObject;
    onStartThread_->moveToThread(startThread_);
    startThread_->start();
}

Player::~Player() {
    if (showOffice_) (void)showOffice_->quit();
    QMetaObject::invokeMethod(onStartThread_, [o = onStartThread_] { delete o; }, Qt::BlockingQueuedConnection);
    startThread_->quit();
    startThread_->wait();
    delete startThread_;
}

office::Result<> Player::onStartThread(const std::function<office::Result<>()>& call) {
    office::Result<> result;
    QEventLoop loop;
    // The call's end is posted to the loop, which takes it on the window's thread.
    QMetaObject::invokeMethod(
        onStartThread_,
        [&] {
            result = call();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    return result;
}

office::ShowOffice* Player::showOffice() {
    if (!showOffice_ && showOfficeFactory_) showOffice_ = showOfficeFactory_();
    return showOffice_.get();
}

void Player::startShow(int startSlide) {
    if (playing_) return;
    if (host_.showSlideCount() < 1) {
        showMessage(QStringLiteral("Please create a presentation before pressing the \"Play\" button."),
                    QStringLiteral("NO PRESENTATION"), MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    host_.setWaitPointer(true);
    const office::Result<QString> name = engine_.fullName(host_.showPresentation());
    if (name.lost()) {
        host_.setWaitPointer(false);
        host_.rebuild();
        return;
    }
    const SaveQuestion question = saveQuestionFor(host_.showSavedUnderName(), name.valueOr(QString()),
                                                  scratch_.file(QStringLiteral("tmp01.dat")));
    if (question != SaveQuestion::None) {
        host_.setWaitPointer(false);
        const QString text =
            question == SaveQuestion::SaveAsNew
                ? QStringLiteral("You must save your presentation with a new name before you can present it, click OK to do this now.")
                : QStringLiteral("In order to play your presentation, any changes will be saved now.");
        if (showMessage(text, kPresentTitle, MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok) return;
        if (!host_.saveShowForUse(question == SaveQuestion::SaveInPlace)) return;
    }
    // What was just saved is what is played: the show's own file as the engine holds it now.
    const office::Result<QString> path = engine_.fullName(host_.showPresentation());
    host_.setWaitPointer(false);
    if (path.lost()) {
        host_.rebuild();
        return;
    }
    if (!path.ok() || !QFile::exists(*path)) {
        showMessage(QStringLiteral("Your presentation could not be found on disk to be played."), kShowTitle,
                    MsgIcon::Critical, MsgButtons::Ok);
        return;
    }
    playFile(*path, startSlide);
}

void Player::playBank(int startSlide) {
    if (playing_ || host_.bankSlideCount() < 1 || !host_.controlsEnabled()) return;
    const office::Result<QString> path = engine_.fullName(host_.bankPresentation());
    if (path.lost()) {
        host_.rebuild();
        return;
    }
    if (!path.ok()) return;
    playFile(*path, startSlide);
}

Player::Outcome Player::prepareCopy(const QString& path, int S, Prepared& out) {
    office::OpenOptions options;
    options.readOnly = true;
    options.untitled = true;  // the file itself is never written
    const office::Result<office::PresentationId> copy = engine_.open(path, options);
    if (copy.lost()) return Outcome::EngineLost;
    if (!copy.ok()) return Outcome::Failed;
    out.copy = *copy;
    const auto lost = [&](const office::Result<>& r) { return r.lost(); };
    const office::Result<int> n = engine_.slideCount(out.copy);
    if (lost(n)) return Outcome::EngineLost;
    const int N = n.valueOr(0);
    if (N < 1) return Outcome::Failed;
    out.S = std::clamp(S, 1, N);
    const office::Result<QSizeF> size = engine_.slideSize(out.copy);
    if (lost(size)) return Outcome::EngineLost;
    const QRectF page(QPointF(0, 0), size.valueOr(office::kSlideSizeOnScreen));
    // The black closing slide after the last and the black lead-in slide. The copy keeps the
    // lead-in at its end, after the closing slide, where it moves no slide's number: a slide
    // number field shows the deck's own number, in the show and in the console's pictures alike
    // (the console counts the lead-in at S, see PlayedShow).
    for (int at : {N + 1, N + 2}) {
        const office::Result<> added = engine_.addSlide(out.copy, at, office::SlideLayout::Blank);
        if (lost(added)) return Outcome::EngineLost;
        if (!added.ok()) return Outcome::Failed;
        const office::Result<int> black = engine_.addRectangle(out.copy, at, page, QColor(Qt::black));
        if (lost(black)) return Outcome::EngineLost;
    }
    out.slideCount = N + 2;
    // Capture slides: their source tag becomes the link picture's click link. The progress counts
    // as the console does, the lead-in at S: its step is the one before slide S's.
    const auto preparing = [&](int done) {
        qCInfo(showLog, "show: preparing slide %d of %d", done, N);
        return cancel_.stop_requested() ||
               host_.updatePleaseWait(QStringLiteral("Preparing slides for presenting..."),
                                      QStringLiteral("Slide %1 of %2").arg(done).arg(N), done, N);
    };
    const bool leadInCancelled =
        out.S > 1 ? preparing(out.S - 1)
                  : cancel_.stop_requested() ||
                        host_.updatePleaseWait(QStringLiteral("Setting up your presentation..."), QString(), 0, 0);
    if (leadInCancelled) return Outcome::Cancelled;
    for (int slide = out.S; slide <= N; ++slide) {
        if (preparing(slide)) return Outcome::Cancelled;
        // The count first, then the second shape alone: a fraction of the work of reading every
        // shape of every slide.
        const office::Result<int> shapes = engine_.shapeCount(out.copy, slide);
        if (lost(shapes)) return Outcome::EngineLost;
        if (!shapes.ok() || *shapes != 2) continue;
        const office::Result<office::ShapeInfo> second = engine_.shape(out.copy, slide, 2);
        if (lost(second)) return Outcome::EngineLost;
        if (!second.ok()) continue;
        const office::ShapeInfo& link = *second;
        if (link.type != office::ShapeType::Picture || link.click.kind == office::ClickKind::None || !link.visible)
            continue;
        const office::Result<QString> tag = engine_.slideTag(out.copy, slide, QStringLiteral("linkpath"));
        if (lost(tag)) return Outcome::EngineLost;
        const office::Result<> set = engine_.setClickAction(
            out.copy, slide, 2, office::ClickAction{office::ClickKind::Hyperlink, tag.valueOr(QString())});
        if (lost(set)) return Outcome::EngineLost;
    }
    host_.updatePleaseWait(QStringLiteral("Starting presentation..."), QString(), 0, 0);
    QDir().mkpath(scratch_.temp);
    // A .ppt: the show's office loads it in half the time of an .odp and draws its first slide
    // sooner after the load (measured); the engine's records in it give back the kinds of click
    // links the format changes.
    out.playFile = scratch_.file(QStringLiteral("playcopy.ppt"));
    const office::Result<> written = engine_.saveCopyAs(out.copy, out.playFile);
    if (lost(written)) return Outcome::EngineLost;
    if (!written.ok()) {
        out.errorNumber = written.errorNumber();
        return Outcome::Failed;
    }
    qCInfo(showLog, "show: copy written");
    return Outcome::Played;
}

Player::ShowMonitor Player::showMonitor() {
    ShowMonitor m;
    const std::vector<MonitorInfo> monitors = host_.monitors();
    m.count = int(monitors.size()) - 1;
    if (m.count < 1) return m;
    // The second monitor, or the only one; the office numbers the monitors of the display from
    // the left.
    m.area = monitors[m.count >= 2 ? 2 : 1].monitor;
    m.display = 1;
    for (int i = 1; i <= m.count; ++i)
        if (monitors[std::size_t(i)].monitor.x() < m.area.x()) ++m.display;
    m.first = monitors[1].monitor;
    return m;
}

Player::Outcome Player::playFile(const QString& path, int startSlide) {
    if (playing_) return Outcome::Failed;
    playing_ = true;
    showPosition_ = 0;
    lastShowPosition_ = 0;
    host_.enableControls(false);
    // With a monitor for the audience it turns black at once and stays black until the show is
    // on it; the please-wait window is on the first monitor.
    const ShowMonitor monitor = showMonitor();
    if (monitor.count >= 2) windows_.drawCurtain(monitor.area, 0);
    host_.showPleaseWait();
    // Cancel ends the start at once, inside its press: on one monitor the curtain goes before the
    // please-wait window does, so the main window comes back with no black moment, and the show's
    // office process ends, which ends the office's call the start waits for. The start then sees
    // the Cancel at its next step.
    // On two monitors a Cancel that comes once the show is on its monitor (the please-wait window
    // stays until the console is drawn) draws the curtain again over the show that ends.
    cancel_ = std::stop_source();
    cancelGuard_ = host_.stopOnCancel(cancel_);
    onCancel_.emplace(cancel_.get_token(), [this, monitor] {
        qCInfo(showLog, "show: cancel pressed");
        if (monitor.count < 2) windows_.liftCurtain();
        else windows_.drawCurtain(monitor.area, 0);
        if (showOffice_) showOffice_->abort();
    });
    windows_.passPresses([this](QPoint at) { host_.pressPleaseWaitAt(at); });
    host_.updatePleaseWait(QStringLiteral("Setting up your presentation..."), QString(), 0, 0);
    // The show's office process comes up while the copy is prepared.
    if (office::ShowOffice* shows = showOffice()) (void)shows->launch();

    Prepared prepared;
    Outcome outcome = prepareCopy(path, startSlide, prepared);
    if (outcome == Outcome::Played) outcome = runShow(prepared, monitor);
    onCancel_.reset();
    cancelGuard_.reset();
    windows_.passPresses({});

    // The end, on every road: the window back first; then, behind it (and on a monitor of its
    // own, behind the curtain), the show's office process ended, the copy closed.
    host_.hidePleaseWait();
    host_.setWaitPointer(false);
    host_.redrawScreen();
    if (monitor.count < 2) windows_.liftCurtain();
    if (showOffice_) {
        (void)showOffice_->quit();
        showOffice_.reset();
    }
    if (!prepared.copy.isNull() && outcome != Outcome::EngineLost) {
        if (engine_.close(prepared.copy).lost()) outcome = Outcome::EngineLost;
    }
    if (!prepared.playFile.isEmpty()) QFile::remove(prepared.playFile);
    windows_.liftCurtain();
    host_.enableControls(true);
    playing_ = false;
    static const char* const kOutcomes[] = {"played", "cancelled", "failed", "engine lost", "show lost"};
    qCInfo(showLog, "show: ended, %s", kOutcomes[int(outcome)]);
    switch (outcome) {
    case Outcome::Failed: {
        QString text = QStringLiteral("Your presentation could not be prepared for playing.");
        // A full disk (the copy, the show office's profile) is named as the cause.
        if (prepared.errorNumber == kErrDiskFull) text += QStringLiteral("\r\r") + errorReasonLine(kErrDiskFull);
        showMessage(text, kShowTitle, MsgIcon::Critical, MsgButtons::Ok);
        break;
    }
    case Outcome::ShowLost:
        showMessage(QStringLiteral("The slide show stopped unexpectedly. Your presentation is unchanged."), kShowTitle,
                    MsgIcon::Warning, MsgButtons::Ok);
        break;
    case Outcome::EngineLost: host_.rebuild(); break;
    case Outcome::Played:
    case Outcome::Cancelled: break;
    }
    return outcome;
}

Player::Outcome Player::runShow(Prepared& prepared, const ShowMonitor& monitor) {
    office::ShowOffice* shows = showOffice();
    if (!shows) return Outcome::Failed;
    const QRect target = monitor.area;
    const int monitorCount = monitor.count;
    // No window manager keeps the office's windows off a monitor: the document's window shows
    // while the office loads it, wherever the window manager puts it. From here to the show the
    // show's monitor is black, on one monitor too, where the please-wait window stays in sight
    // over the black. A Cancel taken while the copy was written draws none.
    const auto cancelled = [&] {
        return cancel_.stop_requested() ||
               host_.updatePleaseWait(QStringLiteral("Starting presentation..."), QString(), 0, 0);
    };
    if (cancelled()) return Outcome::Cancelled;
    if (!target.isEmpty()) windows_.drawCurtain(target, monitorCount >= 2 ? 0 : host_.pleaseWaitWindow());
    qCInfo(showLog, "show: starting");
    // Each step of the start runs on the start's thread; its failure, or Cancel pressed meanwhile,
    // ends the start. A Cancel ends the show's office process, and the step with it: the step's
    // failure is then the Cancel's.
    std::optional<Outcome> stopped;
    const auto step = [&](const char* done, const std::function<office::Result<>()>& call) {
        const office::Result<> r = onStartThread(call);
        if (cancel_.stop_requested()) {
            stopped = Outcome::Cancelled;
            return false;
        }
        if (r.ok()) qCInfo(showLog, "show: %s", done);
        if (r.lost()) prepared.lost = true;
        if (r.failed()) prepared.errorNumber = r.errorNumber();
        if (!r.ok())
            stopped = prepared.lost ? Outcome::ShowLost : Outcome::Failed;
        else if (cancelled())
            stopped = Outcome::Cancelled;
        return !stopped;
    };
    office::ShowSettings settings;
    settings.firstSlide = prepared.S;
    settings.lastSlide = prepared.slideCount - 2;
    settings.leadInSlide = prepared.slideCount;
    settings.display = monitor.display;
    if (monitorCount >= 2) {
        // The console ends the show once it has passed the last of the user's slides, however it
        // did (a click or a key on the audience's monitor, a slide's click action, its timings):
        // past them the show goes on to the black closing slide, and so the audience sees black
        // until the curtain covers it, never the office's own end page. A second step there before
        // the console has seen the first still finds black.
        settings.closingSlide = prepared.slideCount - 1;
        settings.closingRepeats = 2;
    }
    if (!step("office connected", [shows] { return shows->start(); }) ||
        !step("copy loaded", [shows, &prepared] { return shows->openShow(prepared.playFile); }) ||
        !step("configured", [shows, &settings] { return shows->configure(settings); }) ||
        !step("show drawn", [shows] { return shows->startShow(); }))
        return *stopped;

    // The show window, which has drawn its black lead-in slide, over its monitor, on top.
    const QString title = slideShowWindowTitle(shows->documentTitle().valueOr(QString()));
    std::uint64_t window = 0;
    QElapsedTimer clock;
    clock.start();
    while (!cancel_.stop_requested() && !(window = windows_.find(title, shows->processId())) && clock.elapsed() < 3000)
        waitMs(30);
    if (cancelled()) return Outcome::Cancelled;
    if (window && !target.isEmpty() && windows_.geometry(window) != target) windows_.placeOnTop(window, target);
    // From the black lead-in slide to the first slide asked for. Cancel ends the start for as
    // long as the please-wait window is there: on one monitor up to here, the show's window over
    // its place or not. The presses the curtain's opening took are handed over first, so a press
    // the display took before the opening closed is seen, and then Cancel is looked at once more.
    if (!step("first slide", [shows] { return shows->next(); })) return *stopped;
    qCInfo(showLog, "show: last presses taken");
    windows_.closeOpening();
    if (cancelled()) return Outcome::Cancelled;
    const auto cancelEnds = [this] {
        onCancel_.reset();
        cancelGuard_.reset();
    };
    if (monitorCount < 2) cancelEnds();
    windows_.liftCurtain();
    qCInfo(showLog, "show: running on %d monitor(s)", std::max(monitorCount, 1));
    host_.hatchMainWindow();
    // On one monitor the please-wait window goes with the curtain: the show covers its place.
    if (monitorCount < 2) host_.hidePleaseWait();

    beginModal();
    SourceLinks links(desktop_);
    links.watchFromNow();
    if (monitorCount >= 2) {
        PlayedShow show(engine_, *shows, prepared.S, prepared.slideCount, prepared.copy, scratch_.temp, prepared.lost,
                        prepared.engineLost);
        ConsoleController controller(show, links, target);
        ConsoleWindow console(controller, appPath_, productName_, host_.consoleParent());
        console.setWindowFlag(Qt::WindowStaysOnTopHint);
        console.move(monitor.first.center() - QPoint(console.width() / 2, console.height() / 2));
        // The please-wait window stays until the console is on screen with its pictures, and its
        // Cancel ends the show until then: the show's office process ends, and the console with
        // it. The window's last events run before it goes.
        console.run([&] {
            if (cancelled()) return;
            cancelEnds();
            host_.hidePleaseWait();
            beginModal();  // the please-wait window's end ended the bracket too
        });
        showPosition_ = controller.model.showPosition;
        lastShowPosition_ = controller.model.lastShowPosition;
        links.closeAll();
    } else {
        followOnOneMonitor(prepared, target);
    }
    // The show's monitor of its own is black again from the end of the show until its office
    // process has ended.
    if (monitorCount >= 2) windows_.drawCurtain(target, 0);
    endModal();
    if (cancel_.stop_requested()) return Outcome::Cancelled;
    if (prepared.engineLost) return Outcome::EngineLost;
    if (prepared.lost || !shows->isAlive()) return Outcome::ShowLost;
    return Outcome::Played;
}

void Player::followOnOneMonitor(Prepared& prepared, const QRect& monitor) {
    office::ShowOffice& shows = *showOffice();
    PlayedShow show(engine_, shows, prepared.S, prepared.slideCount, prepared.copy, scratch_.temp, prepared.lost,
                    prepared.engineLost);
    SourceLinks links(desktop_);
    links.watchFromNow();
    // As the console counts: on one monitor no closing slides follow, and past the last slide the
    // office's end page keeps the show's position there until the show ends.
    lastShowPosition_ = lastUserPosition(prepared.S, prepared.slideCount);
    int lastSeen = 0;
    std::uint64_t kept = 0;
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(kFollowMs);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const std::optional<int> p = show.position();
        if (!p || prepared.lost) {
            loop.quit();
            return;
        }
        if (*p != showPosition_) qCInfo(showLog, "follow: position %d", *p);
        showPosition_ = *p;
        if (showPosition_ > lastShowPosition_) {
            loop.quit();
            return;
        }
        if (lastSeen != showPosition_) kept = 0;
        if (!kept && !monitor.isEmpty()) {
            // A source window of the slide shown, opened by the show, is kept over the monitor.
            const int slide = prepared.S + showPosition_ - 1;
            const QString address = show.linkAddress(slide);
            std::uint64_t found = links.find(LinkType::Doc, address);
            if (!found) found = links.find(LinkType::Htm, address);
            if (!found) found = links.find(LinkType::Xls, address);
            if (found) links.place(found, monitor);
            kept = found;
        }
        lastSeen = showPosition_;
    });
    timer.start();
    loop.exec();
    qCInfo(showLog, "follow: ended");
}

}  // namespace tv::presenting
