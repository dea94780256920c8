#include "platform/system_services.h"

namespace engine {

// A page cannot start programs; addresses open in a new tab instead (open_url.cpp).
bool launchDetached(const std::vector<std::string>&, std::string& error) {
    error = "a browser starts no programs";
    return false;
}

}  // namespace engine
