#include "platform/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace ks {

QString SingleInstance::RuntimePath(const QString& name) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder + "/" + name;
}

SingleInstance::SingleInstance(const QString& name) : m_lock(RuntimePath(name)) {
    // Zero: a lock whose owner process is gone is stale at once; a live owner's never is.
    m_lock.setStaleLockTime(0);
    m_acquired = m_lock.tryLock(0);
}

}  // namespace ks
