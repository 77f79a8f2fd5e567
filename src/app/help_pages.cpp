/*
 * Maps a help topic number to an HTML file in the share folder's help directory. An unlisted topic
 * falls back to index.html. The file is opened as a local file URL.
 */
#include "app/help_pages.h"

#include <QString>
#include <QUrl>
#include <map>

#include "app/link_opener.h"
#include "platform/app_paths.h"

namespace ks {

void OpenHelpTopic(int topic) {
    static const std::map<int, const char*> pages = {
        {kMainHelpTopic, "index.html"},
        {kUpdateHelpTopic, "update.html"},
    };
    const auto page = pages.find(topic);
    const std::filesystem::path file =
        ShareFolder() / "help" / (page == pages.end() ? "index.html" : page->second);
    LinkOpener::OpenOwn(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

}  // namespace ks
