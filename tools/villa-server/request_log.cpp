/*
 * Cuts the text to its limit first, then escapes it byte by byte, so the limit counts input bytes
 * and the result can be longer.
 */
#include "villa-server/request_log.h"

namespace villa_server {

std::string escapeForLog(std::string_view text, size_t max) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    bool cut = text.size() > max;
    if (cut) text = text.substr(0, max);
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, since a negative char would index outside the table.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
            out += "\\x";
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        } else {
            out.push_back(c);
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace villa_server
