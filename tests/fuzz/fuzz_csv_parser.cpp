// The quoted-CSV parser of the hint and dialogue texts, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/csv_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto rows = CSVReader::ParseCSV(text);
    // Whatever the text, the fields hold no more characters than the text did.
    size_t total = 0;
    for (auto& r : rows)
        for (auto& f : r) total += f.size();
    if (total > size) __builtin_trap();
    return 0;
}
