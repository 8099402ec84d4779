// What the program reads of other processes: whether one still runs (a zombie does not, a reaped
// one does not) and its session, also for a process whose name holds brackets and blanks.
#include "platform/office/leftovers.h"
#include "platform/processes.h"
#include "support/test_util.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that names itself `name` and then sleeps until killed; `exitAtOnce` makes it
// end at once instead, left a zombie until it is waited for.
pid_t child(const char* name, bool exitAtOnce) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_NAME, name);
        if (exitAtOnce) ::_exit(0);
        (void)!::write(ready[1], "r", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    if (!exitAtOnce) (void)!::read(ready[0], &c, 1);
    ::close(ready[0]);
    return pid;
}

// Until the child has ended (a zombie), or a hang's time has passed.
void waitForZombie(pid_t pid) {
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < tvtest::kHangMs; ::usleep(10000)) {
        if (!t.isValid()) t.start();
        const auto facts = tv::processFacts(pid);
        if (facts && facts->state == 'Z') return;
    }
}

TEST(Processes, ARunningProcessItsSessionAndItsEnd) {
    const auto own = tv::processFacts(::getpid());
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->session, qint64(::getsid(0)));
    EXPECT_NE(own->state, 'Z');
    EXPECT_TRUE(tv::office::processRuns(::getpid()));

    // A name that reads like the fields after it: the fields are counted from the last bracket.
    const pid_t sleeper = child("x) Z 1 2 (y", false);
    ASSERT_GT(sleeper, 0);
    const auto facts = tv::processFacts(sleeper);
    ASSERT_TRUE(facts.has_value());
    EXPECT_TRUE(facts->state == 'S' || facts->state == 'R') << facts->state;
    EXPECT_EQ(facts->session, qint64(::getsid(0)));
    EXPECT_TRUE(tv::office::processRuns(sleeper));
    ::kill(sleeper, SIGKILL);
    waitForZombie(sleeper);
    EXPECT_FALSE(tv::office::processRuns(sleeper)) << "a zombie is taken for running";
    ASSERT_EQ(::waitpid(sleeper, nullptr, 0), sleeper);
    EXPECT_FALSE(tv::processFacts(sleeper).has_value());
    EXPECT_FALSE(tv::office::processRuns(sleeper)) << "a reaped process is taken for running";

    const pid_t quick = child("quick", true);
    ASSERT_GT(quick, 0);
    waitForZombie(quick);
    EXPECT_FALSE(tv::office::processRuns(quick));
    ASSERT_EQ(::waitpid(quick, nullptr, 0), quick);

    for (const qint64 none : {qint64(0), qint64(-5)}) {
        EXPECT_FALSE(tv::processFacts(none).has_value()) << none;
        EXPECT_FALSE(tv::office::processRuns(none)) << none;
    }
}

}  // namespace
