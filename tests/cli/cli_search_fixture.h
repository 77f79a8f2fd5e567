/*
 * Fixture for command-line searches against a local engine. Its constructor copies the shipped
 * settings into a temporary folder, starts a server whose /search pages list ten results from the
 * "first" parameter on, with the target host at positions 3 and 14, and writes a catalogue of two
 * engines that differ only in name. Search prepends the search command, settings and catalogue
 * options, so tests pass only the search's own options.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app_paths.h"
#include "scripts/catalogue.h"
#include "support/http_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace ks {

// A search from the command line against a local engine: the same driver, the real
// client, the user's kind of settings file and a catalogue holding that engine.
class CliSearch : public ::testing::Test {
protected:
    CliSearch() {
        std::filesystem::copy_file(ShippedSettingsFile(), dir / "settings.ini");
        server.Server().Get("/search", [](const httplib::Request& request,
                                          httplib::Response& response) {
            // A missing "first" means position 1; first=11 serves positions 11 to 20, so position
            // 14 is the fourth block on that page.
            const int first =
                request.has_param("first") ? std::stoi(request.get_param_value("first")) : 1;
            std::string page = "<html><body>";
            for (int n = first; n < first + 10; ++n) {
                const std::string host =
                    (n == 3 || n == 14) ? "www.fox.test" : "other" + std::to_string(n) + ".test";
                page += "<div class=r><a href=\"http://" + host + "/\">result</a></div>";
            }
            response.set_content(page + "</body></html>", "text/html");
        });
        EngineRecord local;
        local.script.Name = "Local";
        local.script.HomePage = server.Url("/");
        local.script.AString[0] = server.Url("/search?q=");
        local.script.AValue[0] = "KeyWord";
        // Later pages use the B strings: the A request plus "&first=" followed by the RecCountB
        // value, which the tests show as 11 for page 2.
        local.script.Method1 = true;
        local.script.BString = local.script.AString;
        local.script.BValue = local.script.AValue;
        local.script.BString[1] = "&first=";
        local.script.BValue[1] = "RecCountB";
        // Both page kinds cut results on the same block marker the server writes.
        local.script.AIncStart = local.script.BIncStart = "<div class=r>";
        local.script.APageLength = 10;
        local.script.WordConnector = "+";
        // A copy differing only by name, so the catalogue has a second engine for "nearest"
        // suggestions and for picking by --engine.
        EngineRecord other = local;
        other.script.Name = "Elsewhere";
        WriteCatalogue(dir / "SE3.DAT", {local, other});
    }

    // The leading options precede the caller's, so a caller's own --settings or --catalogue would
    // appear second.
    test::ProcessResult Search(std::vector<std::string> args) {
        args.insert(args.begin(), {"search", "--settings", (dir / "settings.ini").string(),
                                   "--catalogue", (dir / "SE3.DAT").string()});
        return test::RunProcess(KS_CLI, args);
    }

    // Declared before server, so the folder exists before the server; the constructor body uses
    // both.
    test::TempDir dir;
    test::HttpServer server;
};

}  // namespace ks
