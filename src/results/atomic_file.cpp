/*
 * Offers two routes to a write that replaces the target only once it is complete.
 * WriteFileAtomically hands the bytes to QSaveFile. ReplaceThroughTemporary lets a caller's writer
 * fill a named temporary file, which is then renamed over the target.
 */
#include "results/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/errors.h"

namespace ks {

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) throw Error("Cannot Create " + path);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.commit())
        throw Error(file.errorString().toStdString() + ": " + path);
}

void ReplaceThroughTemporary(const std::string& path, const std::string& suffix,
                             const std::function<void(const std::string& temporary)>& write) {
    const QFileInfo target(QString::fromStdString(path));
    // The temporary file sits in the target's own folder so that the rename stays on one file
    // system, and its leading dot hides it. Qt replaces XXXXXX with unique characters. If `write`
    // or the rename throws, QTemporaryFile removes the file when it goes out of scope.
    QTemporaryFile temporary(target.absoluteDir().filePath("." + target.fileName() + ".XXXXXX" +
                                                           QString::fromStdString(suffix)));
    if (!temporary.open()) throw Error("Cannot Create " + path);
    temporary.close();
    const std::string name = temporary.fileName().toStdString();
    write(name);
    // The target receives owner read/write and read for everyone else before it appears under its
    // real name.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (std::rename(name.c_str(), path.c_str()) != 0)
        throw Error(std::string(std::strerror(errno)) + ": " + path);
}

}  // namespace ks
