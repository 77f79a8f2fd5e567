/*
 * Builds the CLI's session from --settings and --catalogue; an absent option leaves its
 * SessionFiles field as constructed.
 */
#include "cli/cli_context.h"

namespace ks {
namespace {

SessionFiles FilesFrom(const CliOptions& options) {
    SessionFiles files;
    if (options.Has("settings")) files.settingsFile = options.Value("settings");
    if (options.Has("catalogue")) files.catalogueFile = options.Value("catalogue");
    return files;
}

}  // namespace

CliContext::CliContext(const CliOptions& options) : m_session(FilesFrom(options)) {}

}  // namespace ks
