#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ks {

// One value of a row: text, a number (written bare in JSON), or null (empty in TSV/CSV).
struct Cell {
    enum class Kind { Text, Number, Null };
    Kind kind = Kind::Null;
    std::string text;

    static Cell Of(std::string text) { return {Kind::Text, std::move(text)}; }
    static Cell Number(int64_t value) { return {Kind::Number, std::to_string(value)}; }
    static Cell Null() { return {}; }
};

// Rows of named columns as "tsv" or "csv" (each with a heading row) or "json" (one array of
// objects, keys in column order). The rows are written as they come; nothing is written
// before the first row or Finish, so a failure in between leaves the output empty.
class TableWriter {
public:
    // Throws UsageError naming the formats when `format` is none of `formats`.
    TableWriter(std::ostream& out, const std::string& format, std::vector<std::string> columns,
                const std::vector<std::string>& formats = {"tsv", "csv", "json"});
    void Row(const std::vector<Cell>& cells);
    // Closes the JSON array; call once, after the last row.
    void Finish();

private:
    void Begin();

    std::ostream& m_out;
    std::string m_format;
    std::vector<std::string> m_columns;
    bool m_first = true;
    bool m_begun = false;
};

}  // namespace ks
