/*
 * Loads a stored address into an assigned web view on request. setUrl only stores the address; a
 * page already loaded stays until CreateWebview is called again, which uses the latest value.
 */
#include "ads/my_webview.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/web_view.h"

void MyWebview::Start() {
    // Answers yes to each close request. The handler captures nothing, so it does not depend on
    // this component staying alive.
    if (engine::WebView* view = webview.get()) view->shouldClose = [](engine::WebView*) { return true; };
}

void MyWebview::setUrl(const std::string& _url) { url = _url; }

void MyWebview::CreateWebview() {
    engine::WebView* view = webview.get();
    if (!view) {
        engine::Log::write("MyWebview/CreateWebview: （例外）webviewが設定されていません");
        return;
    }
    view->loadUrl(url);
    engine::Log::write("webview === " + view->gameObject()->name());
}

void MyWebview::serRectTransform(engine::ObjRef) {}

namespace {
const engine::ClassRegistration<MyWebview> reg("MyWebview", "Component", [](auto& c) {
    c.field("webview", &MyWebview::webview);
    c.field("url", &MyWebview::url);
    c.method("setUrl", &MyWebview::setUrl);
    c.method("CreateWebview", &MyWebview::CreateWebview);
    c.method("serRectTransform", &MyWebview::serRectTransform);
});
}  // namespace
