#include "app/singleinstance.h"

#include <QDir>
#include <unistd.h>

namespace tv {

QString SingleInstance::defaultLockPath() {
    const QString override = qEnvironmentVariable("TESSAVUE_INSTANCE_LOCK");
    if (!override.isEmpty()) return override;
    return QDir::tempPath() + QString("/tessavue-%1.lock").arg(getuid());
}

SingleInstance::SingleInstance() : SingleInstance(defaultLockPath()) {}

SingleInstance::SingleInstance(const QString& lockPath) : lock_(std::make_unique<QLockFile>(lockPath)) {
    lock_->setStaleLockTime(0);  // only a dead owner makes a lock stale, never its age
}

bool SingleInstance::acquire() { return lock_->tryLock(0); }

}  // namespace tv
