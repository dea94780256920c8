// The own-company ad panel: a web view with a page of our studio's other games, from the own
// server, over the current screen. Its close button answers only after the first second.
// Built from the template "JishaAdsView": the panel's child "bg" holds the web view object
// "webivew" and the close button "Button".
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace engine {
class World;
class WebView;
class Button;
}  // namespace engine

class JishaAdsView : public engine::Component {
public:
    engine::Ref<engine::WebView> jishaadsview;
    engine::ObjRef webobject;
    bool is_load_Complete = false;
    bool isadtime = false;
    float addTime = 0;
    float TimeoutSec = 1;

    // The panel page: the own server's "/app/zentads.php" with the app's identity.
    static std::string PanelUrl(engine::World& world);
    // Creates the panel from its template at the origin of "UI"; none (logged) on failure.
    static JishaAdsView* Create(engine::World& world);

    void Start() override;
    void Update() override;

    void Show();
    void Stop();
    void WebViewClose();

    void onPageFinished(engine::WebView* webview, int statusCode, const std::string& url);
    void onPageErrorReceived(engine::WebView* webview, int error, const std::string& message);

private:
    engine::Button* closeButton() const;
    std::string handlerKey() const;
};
