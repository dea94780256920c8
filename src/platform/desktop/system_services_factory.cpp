/*
 * Builds the plain SystemServices itself, passing on the headless flag and settings.
 */
#include "platform/system_services.h"

namespace engine {

std::shared_ptr<SystemServices> makeSystemServices(bool headless, std::shared_ptr<Settings> settings) {
    return std::make_shared<SystemServices>(headless, std::move(settings));
}

}  // namespace engine
