// The desktop's language: the locale the player's session is set to.
#include <cstdlib>

#include "platform/language.h"

namespace engine {

std::string deviceLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

}  // namespace engine
