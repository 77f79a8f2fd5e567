#pragma once

#include "cli/cli_options.h"
#include "search/run_session.h"

namespace ks {

// What every command stands on: the core's session, on the files of --settings and
// --catalogue or on the user's own (created on a first start).
class CliContext {
public:
    explicit CliContext(const CliOptions& options);

    RunSession& Session() { return m_session; }
    SettingsStore& Settings() { return m_session.Settings(); }
    Catalogue& OpenCatalogue() { return m_session.OpenCatalogue(); }

private:
    RunSession m_session;
};

}  // namespace ks
