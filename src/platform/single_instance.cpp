#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace ks {
namespace {

QString LockPath(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder + "/" + name;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name) : m_lock(LockPath(name)) {
    // Zero: a lock whose owner process is gone is stale at once; a live owner's never is.
    m_lock.setStaleLockTime(0);
    m_acquired = m_lock.tryLock(0);
}

}  // namespace ks
