// The browser's surface for a web view: an iframe over the canvas (web/lib/web_view_frame.js).
#include <emscripten.h>

#include "platform/web_view_surface.h"

namespace engine {

namespace {

// clang-format off
EM_JS(void, villa_frame_show, (int id, const char* html, const char* url, int linksOutside, double x, double y,
                               double width, double height), {
    Module['villaFrames'].show(id, UTF8ToString(html), UTF8ToString(url), linksOutside !== 0,
                               {x: x, y: y, width: width, height: height});
});
EM_JS(void, villa_frame_hide, (int id), { Module['villaFrames'].hide(id); });
EM_JS(void, villa_frame_remove, (int id), { Module['villaFrames'].remove(id); });
// clang-format on

class IframeSurface : public WebViewSurface {
public:
    IframeSurface() : id_(next_++) {}
    ~IframeSurface() override { villa_frame_remove(id_); }

    void show(const std::string& html, const std::string& url, bool linksOutside, Rect screen) override {
        villa_frame_show(id_, html.c_str(), url.c_str(), linksOutside ? 1 : 0, screen.x, screen.y, screen.w, screen.h);
    }
    void hide() override { villa_frame_hide(id_); }

private:
    static inline int next_ = 1;
    int id_;
};

}  // namespace

std::unique_ptr<WebViewSurface> makeWebViewSurface() { return std::make_unique<IframeSurface>(); }

}  // namespace engine
