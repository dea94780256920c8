// Where a platform shows a web view's page itself, over the game: the browser's iframe. The
// desktop has none and the web view draws its panel of the page's text instead.
#pragma once
#include <memory>
#include <string>

#include "platform/math.h"

namespace engine {

class WebViewSurface {
public:
    virtual ~WebViewSurface() = default;
    // Shows the page `html`, loaded from `url`, over `screen` (design pixels from the screen's
    // top-left corner). Its links open in new tabs when `linksOutside`, otherwise in the view.
    virtual void show(const std::string& html, const std::string& url, bool linksOutside, Rect screen) = 0;
    virtual void hide() = 0;
};

// The platform's surface; none where the web view draws the page itself.
std::unique_ptr<WebViewSurface> makeWebViewSurface();

}  // namespace engine
