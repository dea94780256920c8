// The browser's language: what the phone's settings ask pages for (navigator.language).
#include "platform/language.h"
#include "platform/web/open_url.h"

namespace engine {

std::string deviceLocale() { return webDeviceLanguage(); }

}  // namespace engine
