#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace ks {

// Opens addresses with the desktop's default handler (browser, mail program). Addresses
// from cells, notes or messages may come from files made elsewhere, so only http, https,
// ftp and mailto targets open from them; anything else (local files, other schemes) is
// ignored.
class LinkOpener {
public:
    // Opens `target` when its scheme is one of the safe four; returns whether it did.
    static bool OpenLink(const QString& target);
    // True for a target with one of the safe schemes.
    static bool IsSafeLink(const QString& target);
    // Opens one of the program's own addresses (help pages, configured web pages).
    static void OpenOwn(const QUrl& url);

    // Tests see every address instead of a browser starting; an empty function restores
    // the desktop's handler.
    static void SetOpenerForTests(std::function<void(const QUrl&)> opener);
};

}  // namespace ks
