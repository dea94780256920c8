// Log lines built from what a client sent: every byte that could move a terminal's cursor,
// forge a line or be taken for a field separator is written as an escape.
#pragma once
#include <string>
#include <string_view>

namespace villa_server {

// Control bytes, DEL, bytes above 0x7f, '"' and '\' become "\xNN"; longer texts are cut at
// `max` bytes and end in "...".
std::string escapeForLog(std::string_view text, size_t max = 2048);

}  // namespace villa_server
