#pragma once
// One running program per user: a lock file that the system releases when the process ends,
// even when it crashes.
#include <QLockFile>
#include <QString>
#include <memory>

namespace tv {

class SingleInstance {
public:
    // The lock lives in the system's temporary folder unless TESSAVUE_INSTANCE_LOCK names a file.
    SingleInstance();
    explicit SingleInstance(const QString& lockPath);
    // True when no other instance holds the lock; this instance holds it until destroyed.
    bool acquire();
    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace tv
