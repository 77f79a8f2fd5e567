/*
 * Checks link targets by scheme before handing them to the desktop's handler. OpenLink checks with
 * IsSafeLink, then opens through OpenOwn, which sends each address to the test hook instead when
 * one is set.
 */
#include "app/link_opener.h"

#include <QApplication>
#include <QDesktopServices>

namespace ks {
namespace {

std::function<void(const QUrl&)>& TestOpener() {
    static std::function<void(const QUrl&)> opener;
    return opener;
}

}  // namespace

bool LinkOpener::IsSafeLink(const QString& target) {
    // A web or FTP target needs "://"; a mail target has none.
    const QUrl url(target.trimmed(), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == "mailto") return url.isValid();
    return (scheme == "http" || scheme == "https" || scheme == "ftp") && url.isValid() &&
           target.contains("://");
}

bool LinkOpener::OpenLink(const QString& target) {
    if (!IsSafeLink(target)) return false;
    OpenOwn(QUrl(target.trimmed(), QUrl::TolerantMode));
    return true;
}

void LinkOpener::OpenOwn(const QUrl& url) {
    if (TestOpener()) {
        TestOpener()(url);
        return;
    }
    // The wait cursor covers the time openUrl takes to hand the address over.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(url);
    QApplication::restoreOverrideCursor();
}

void LinkOpener::SetOpenerForTests(std::function<void(const QUrl&)> opener) {
    TestOpener() = std::move(opener);
}

}  // namespace ks
