#include "search/saved_page.h"

#include <gtest/gtest.h>

#include "support/gzip.h"
#include "support/temp_dir.h"

namespace ks {
namespace {

// A saved page is read plain or gzip-compressed, up to the largest size a fetched page may
// have; one that unpacks into more, or cannot be read, is refused with a line naming it.
TEST(SavedPage, ReadPlainOrCompressedUpToTheLargestSize) {
    test::TempDir dir;
    const std::string page = "<html>" + std::string(4000, 'x') + "</html>";
    std::string damaged = test::Gzip(page);
    damaged.resize(damaged.size() / 2);
    struct Case {
        const char* name;
        std::string bytes;
        size_t largest;
        std::string error;  // empty when the page reads as `page`
    };
    const Case cases[] = {
        {"plain.html", page, page.size(), ""},
        {"packed.html.gz", test::Gzip(page), page.size(), ""},
        {"plain-large.html", page, page.size() - 1, "': it is larger than 4012 bytes"},
        {"bomb.html.gz", test::Gzip(page), 100, "': it is larger than 100 bytes"},
        {"damaged.html.gz", damaged, page.size(), "': it is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / c.name, c.bytes);
        if (c.error.empty()) {
            EXPECT_EQ(ReadSavedPage(dir / c.name, c.largest), page);
            continue;
        }
        try {
            ReadSavedPage(dir / c.name, c.largest);
            ADD_FAILURE() << "read";
        } catch (const Error& error) {
            const std::string expected =
                "Cannot read the page '" + (dir / c.name).string() + c.error;
            EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
        }
    }
    EXPECT_THROW(ReadSavedPage(dir / "missing.html"), Error);
    try {
        ReadSavedPage(dir.Path());
        ADD_FAILURE() << "read a folder";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot read the page '" + dir.Path().string() + "': it is a folder");
    }
}

}  // namespace
}  // namespace ks
