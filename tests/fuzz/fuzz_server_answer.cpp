// The own server's answer on any bytes: read as the install report's record or refused with
// a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ads/init_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto answer = InitData::FromJson(body, &why);
    if (!answer && why.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
