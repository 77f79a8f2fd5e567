/*
 * Implements HitWriter. The constructor writes the opening of each format: a heading row, or the
 * start of the JSON object. For ks it fixes today's short date instead. Write emits one hit in the
 * chosen format, or adds a row to the grid for ks. Finish closes the JSON with the engine
 * statuses, or writes the whole ks results file. Each call flushes the stream, so output appears
 * as soon as it is produced.
 */
#include "cli/hit_writer.h"

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "platform/text_escapes.h"
#include "results/result_row.h"
#include "results/results_file.h"

namespace ks {
HitWriter::HitWriter(std::ostream& out, const std::string& format) : m_out(out), m_format(format) {
    if (format == "tsv") {
        m_out << "rank\tpage\tengine\trequest_url\tdate\n";
    } else if (format == "csv") {
        m_out << "rank,page,engine,request_url,date\n";
    } else if (format == "json") {
        m_out << "{\"hits\": [";
    } else if (format == "ks") {
        // ks writes nothing now; every row is dated with this one date and written out at Finish.
        m_shortDate = TodayShortDate();
    } else {
        throw UsageError{"--format takes tsv, csv, json or ks, not '" + format + "'"};
    }
    m_out.flush();
}

void HitWriter::Write(const ResultHit& hit, const std::string& date) {
    if (m_format == "tsv") {
        m_out << hit.rank << '\t' << hit.page << '\t' << TerminalSafe(hit.engineName) << '\t'
              << TerminalSafe(hit.requestUrl) << '\t' << TerminalSafe(date) << '\n';
    } else if (m_format == "csv") {
        m_out << hit.rank << ',' << hit.page << ',' << CsvField(hit.engineName) << ','
              << CsvField(hit.requestUrl) << ',' << CsvField(date) << '\n';
    } else if (m_format == "ks") {
        m_grid.AddResultRow(MakeResultRow(hit, m_shortDate));
    } else {
        // Only json reaches this branch, since the constructor rejects unknown formats; m_first
        // decides whether a comma comes before the object.
        m_out << (m_first ? "\n" : ",\n") << "  {\"rank\": " << hit.rank
              << ", \"page\": " << hit.page << ", \"engine\": " << JsonQuoted(hit.engineName)
              << ", \"request_url\": " << JsonQuoted(hit.requestUrl)
              << ", \"date\": " << JsonQuoted(date) << "}";
    }
    m_first = false;
    m_out.flush();
}

void HitWriter::Finish(const std::vector<EngineStatus>& engines) {
    if (m_format == "json") {
        // With no hits the array closes at once, giving "hits": [].
        m_out << (m_first ? "]" : "\n]") << ",\n\"engines\": [";
        for (size_t i = 0; i < engines.size(); ++i) {
            const EngineStatus& e = engines[i];
            m_out << (i ? ",\n" : "\n") << "  {\"engine\": " << JsonQuoted(e.engine)
                  << ", \"status\": " << JsonQuoted(e.status) << ", \"page\": " << e.page
                  << ", \"reason\": " << JsonQuoted(e.reason) << "}";
        }
        m_out << (engines.empty() ? "]}\n" : "\n]}\n");
    }
    // For ks the whole results file is written here, at the end.
    if (m_format == "ks") m_out << ResultsFileText(m_grid);
    m_out.flush();
}

}  // namespace ks
