/*
 * Offers no web view surface here: callers receive null.
 */
#include "platform/web_view_surface.h"

namespace engine {

std::unique_ptr<WebViewSurface> makeWebViewSurface() { return nullptr; }

}  // namespace engine
