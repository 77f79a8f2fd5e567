#pragma once

#include <QLockFile>
#include <QString>

namespace ks {

// The guard that lets one window program run per user: a lock file in the runtime folder,
// held from start to end. A lock left by a crashed instance is taken over.
class SingleInstance {
public:
    // `name` is the lock file's name inside the runtime folder.
    explicit SingleInstance(const QString& name = "KestrelScout.lock");

    // True when this process holds the lock; false when another live instance does.
    bool Acquired() const { return m_acquired; }

    // `name` inside the per-user runtime folder (the temporary folder when there is none),
    // which is made when missing: where the lock and anything beside it live.
    static QString RuntimePath(const QString& name);

private:
    QLockFile m_lock;
    bool m_acquired = false;
};

}  // namespace ks
