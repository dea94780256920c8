/*
 * Joins an error's parts into one line, with separators only between parts present.
 */
#include "platform/error.h"

namespace engine {

std::string Error::message() const {
    std::string out = what;
    if (!where.empty()) out += (out.empty() ? "" : " ") + where;
    if (!cause.empty()) out += (out.empty() ? "" : ": ") + cause;
    return out;
}

}  // namespace engine
