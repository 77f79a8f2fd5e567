/*
 * Tests the text escape helpers. ValidUtf8 replaces bytes that are not valid UTF-8, and JsonQuoted
 * and CsvField apply the same repair, while PercentEncoded and TerminalSafe write invalid bytes
 * out as escapes instead.
 */
#include "platform/text_escapes.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

using namespace std::string_literals;

// Bytes no UTF-8 reader accepts: a lone continuation byte, a cut sequence, an overlong
// slash, an encoded surrogate, a Latin-1 letter.
const std::string kBroken = "a\x80z\xE2\x82|\xC0\xAF|\xED\xA0\x80|\xFC"s;

TEST(TextEscapes, InvalidBytesBecomeReplacementCharacters) {
    // Every byte of a rejected sequence gets its own U+FFFD, so the cut sequence gives two and the
    // encoded surrogate three. U+FFFF, a four-byte character and an embedded NUL pass unchanged.
    EXPECT_EQ(ValidUtf8(kBroken), "a\uFFFDz\uFFFD\uFFFD|\uFFFD\uFFFD|\uFFFD\uFFFD\uFFFD|\uFFFD");
    for (const std::string& valid : {"plain"s, "Bussard \u00fc"s, "\U0001F985 \uFFFF"s, "\0x"s})
        EXPECT_EQ(ValidUtf8(valid), valid);
}

TEST(TextEscapes, JsonStringsAreValidUtf8WithControlsEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
        {"a\tb\r\nc\x01\0d"s, R"("a\tb\r\nc\u0001\u0000d")"},
        {"\u00fc\uFFFF", "\"\u00fc\uFFFF\""},
        {"x\xFCy", "\"x\uFFFDy\""},
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(JsonQuoted(text), json) << text;
}

TEST(TextEscapes, CsvFieldsAreQuotedAndFormulasNeutralised) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"bird, prey", "\"bird, prey\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=HYPERLINK(\"http://x.test\")", "\"'=HYPERLINK(\"\"http://x.test\"\")\""},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tTAB", "'\tTAB"},
        {"\rCR", "\"'\rCR\""},
        {"a=b", "a=b"},
        {"x\xFF", "x\uFFFD"},
    };
    // A comma, quote, LF or CR makes the field quoted, with inner quotes doubled. A leading = + -
    // @ tab or CR gets an apostrophe in front, and quoting is decided on the result.
    for (const auto& [text, csv] : cases) EXPECT_EQ(CsvField(text), csv) << text;
    // The second argument is the field separator. Once it is an apostrophe, the apostrophe that
    // neutralises a formula also forces quoting.
    EXPECT_EQ(CsvField("o'hare", "'"), "\"o'hare\"");
    EXPECT_EQ(CsvField("=1", "'"), "\"'=1\"");
}

TEST(TextEscapes, PercentEncodingKeepsUnreservedAndAskedBytes) {
    EXPECT_EQ(PercentEncoded("a-z_0.9~ /&=\xFC"), "a-z_0.9~%20%2F%26%3D%FC");
    // The second argument lists bytes to leave as they are, so the blank survives while / is still
    // encoded.
    EXPECT_EQ(PercentEncoded("red fox/x", " "), "red fox%2Fx");
}

TEST(TextEscapes, TerminalTextHasNoControlCharacters) {
    EXPECT_EQ(TerminalSafe("HTTP/1.1 500 \x1b]0;owned\x07\r\n"),
              "HTTP/1.1 500 \\x1b]0;owned\\x07\\r\\n");
    EXPECT_EQ(TerminalSafe("caf\u00e9 \xC2\x9B\x7f\xFF\tx"), "caf\u00e9 \\u009b\\x7f\\xff\\tx");
    EXPECT_EQ(TerminalSafe("plain text"), "plain text");
}

}  // namespace
}  // namespace ks
