#pragma once
// The private soffice process of the engine: started headless with its own seeded profile and
// pipe, in its own process group, and never outliving this program. No UNO in here.
#include <QString>
#include <QtGlobal>

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tv::office::lo {

class OfficeProcess {
public:
    OfficeProcess() = default;
    ~OfficeProcess();  // kills the process if it still runs and removes the profile
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // Seeds a fresh profile under `scratchDir` and starts soffice.bin from `programDir`, accepting
    // connections on a pipe of a new unique name. Returns an error text, empty on success.
    //
    // The process asks the kernel to kill it when the thread that starts it ends
    // (PR_SET_PDEATHSIG): start the engine from the thread that lives as long as the program
    // (the GUI thread).
    QString start(const QString& programDir, const QString& scratchDir);
    // Before start(): run attached to this X display (e.g. ":1") instead of headless, with the
    // plain X11 toolkit, so that documents can be shown and slide shows run.
    void setDisplay(const QString& display) { display_ = display; }
    // Before start(): the office's allocator gives the memory of large blocks back to the system
    // as soon as they are freed (kGiveMemoryBack in office_process.cpp), so a closed document of
    // large pictures leaves no hundreds of megabytes behind. A setting of the program's own
    // environment for the same allocator is kept as it is.
    void setGiveMemoryBack(bool on) { giveMemoryBack_ = on; }
    // With giveMemoryBack, after start(): the file URL of a Python UNO component in the profile,
    // named memoryGiverName(), whose XJobExecutor::trigger has the office's allocator give the
    // free memory it keeps back to the system (the memory of small blocks, which the setting
    // above does not reach). The office loads it through its Python loader
    // (com.sun.star.loader.Python). Empty without giveMemoryBack.
    const QString& memoryGiverUrl() const { return memoryGiverUrl_; }
    static const char* memoryGiverName();
    // A fresh profile without the installation's build id makes soffice.bin end once with
    // kRestartCode after setting it up (start() seeds the id, so this is rare); the caller starts
    // it again with respawn() (what LibreOffice's own launcher does).
    static constexpr int kRestartCode = 81;
    QString respawn();
    // Why the last start failed when the disk is the cause, else 0: kErrDiskFull when the profile
    // could not be written for want of room, or when the volume of the scratch folder has less
    // room left than a start takes (an office that ended or went silent during its start on a
    // nearly full volume failed for room, most likely).
    qint32 startFailureNumber() const;
    // The exit code of the process once it has ended normally, else -1.
    int exitCode() const { return exitCode_; }
    const QString& pipeName() const { return pipe_; }
    pid_t pid() const { return pid_; }

    // The process runs (reaps it when it has ended).
    bool running();
    // Waits up to `ms` for the process to end by itself; true when it has ended.
    bool waitForExit(int ms);
    // SIGKILL to the whole process group, reaped; the profile folder is removed.
    void kill();

private:
    void removeProfile();
    // `message`, the error number noted: kErrDiskFull when the write said the volume was full
    // (`noRoom`) or the volume has too little room left.
    QString failedWrite(const QString& message, bool noRoom);
    QString spawn();

    pid_t pid_ = -1;
    int exitCode_ = -1;
    QString binary_;
    QString pipe_;
    QString ipcPipe_;  // the office's own single-instance pipe for this profile
    QString profileDir_;
    QString scratchDir_;
    qint32 errorNumber_ = 0;
    QString display_;
    QString services_;  // the office's component list, when not its own (-env:URE_MORE_SERVICES)
    bool giveMemoryBack_ = false;
    QString memoryGiverUrl_;
};

// Kills the process group when a call runs past its deadline, so that the call blocked on the
// dead bridge returns (with a disposed bridge) instead of hanging the program.
class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    void arm(pid_t processGroup, int ms);
    void disarm();
    // The last armed call ran out of time and the process was killed.
    bool fired() const { return fired_; }
    void clearFired() { fired_ = false; }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable cv_;
    bool armed_ = false;
    bool stop_ = false;
    pid_t group_ = -1;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace tv::office::lo
