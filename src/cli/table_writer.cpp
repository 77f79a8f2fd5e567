/*
 * Turns rows of named columns into tsv, csv or json on a stream. Begin runs once, on the first Row
 * or on Finish, and writes the heading row or the opening bracket. m_first tells Row whether a
 * JSON comma is needed and tells Finish how to close the array.
 */
#include "cli/table_writer.h"

#include <algorithm>

#include "cli/cli_options.h"
#include "cli/cli_text.h"
#include "platform/text_escapes.h"

namespace ks {

TableWriter::TableWriter(std::ostream& out, const std::string& format,
                         std::vector<std::string> columns, const std::vector<std::string>& formats)
    : m_out(out), m_format(format), m_columns(std::move(columns)) {
    if (std::find(formats.begin(), formats.end(), format) == formats.end()) {
        std::string list;
        for (size_t i = 0; i < formats.size(); ++i)
            list += (i == 0 ? "" : i + 1 == formats.size() ? " or " : ", ") + formats[i];
        throw UsageError{"--format takes " + list + ", not '" + format + "'"};
    }
}

void TableWriter::Begin() {
    // With no rows, Finish still gets the heading row or the opening bracket through this call.
    if (m_begun) return;
    m_begun = true;
    if (m_format == "json") {
        m_out << "[";
        return;
    }
    const char separator = m_format == "csv" ? ',' : '\t';
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_out << (i ? std::string(1, separator) : "") << m_columns[i];
    m_out << "\n";
}

void TableWriter::Row(const std::vector<Cell>& cells) {
    Begin();
    if (m_format == "json") {
        m_out << (m_first ? "\n" : ",\n") << "{";
        // Stops at the shorter of columns and cells, so extra cells are dropped and missing cells
        // leave their keys out.
        for (size_t i = 0; i < m_columns.size() && i < cells.size(); ++i) {
            m_out << (i ? ", " : "") << JsonQuoted(m_columns[i]) << ": ";
            const Cell& cell = cells[i];
            if (cell.kind == Cell::Kind::Null) {
                m_out << "null";
            } else if (cell.kind == Cell::Kind::Number) {
                m_out << cell.text;
            } else {
                m_out << JsonQuoted(cell.text);
            }
        }
        m_out << "}";
    } else {
        const bool csv = m_format == "csv";
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i) m_out << (csv ? ',' : '\t');
            m_out << (csv ? CsvField(cells[i].text) : TerminalSafe(cells[i].text));
        }
        m_out << "\n";
    }
    m_first = false;
}

void TableWriter::Finish() {
    Begin();
    // No rows gives "[]"; otherwise the bracket closes on its own line.
    if (m_format == "json") m_out << (m_first ? "]\n" : "\n]\n");
    m_out.flush();
}

}  // namespace ks
