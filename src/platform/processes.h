#pragma once
// What the kernel says of another process, from /proc.
#include <QtGlobal>

#include <optional>

namespace tv {

struct ProcessFacts {
    char state = '?';    // 'R', 'S', 'Z' (a zombie waiting to be reaped), ...
    qint64 session = 0;  // the session the process belongs to
};

// The state and session of process `pid` from /proc/<pid>/stat; nothing when it cannot be read
// (no such process, or a /proc that hides it).
std::optional<ProcessFacts> processFacts(qint64 pid);

}  // namespace tv
