// The engine text form: whatever it accepts, it writes back so that a second parse gives
// the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "scripts/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ks;
    EngineRecord record;
    try {
        record = ParseEngineText(fuzz::Text(data, size), "fuzz");
    } catch (const CatalogueError&) {
        return 0;
    }
    const std::string written = FormatEngineText(record);
    EngineRecord again;
    try {
        again = ParseEngineText(written, "written");
    } catch (const CatalogueError&) {
        std::abort();  // the writer produced text its own reader refuses
    }
    if (!(again == record)) std::abort();
    if (FormatEngineText(again) != written) std::abort();
    return 0;
}
