#pragma once
// A helper process a test starts and leans on (an X server, its window manager): it must end with
// the test process however that ends. A destructor ends it after an ordinary run, but not after a
// crash, an abort or a kill of the test; the kernel's parent-death signal does.
#include <QProcess>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace tvtest {

// `process`, once started, is sent SIGTERM when the test process ends, however it ends.
inline void endWithTheTest(QProcess& process) {
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The test may have ended between the fork and the line above: nothing would tell then.
        if (::getppid() != test) ::_exit(1);
    });
}

}  // namespace tvtest
