// A general web view wrapper for pages other than the ad panel: an address set beforehand,
// loaded on request. The player may always close the view.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace engine {
class WebView;
}

class MyWebview : public engine::Component {
public:
    engine::Ref<engine::WebView> webview;
    std::string url;

    void Start() override;

    void setUrl(const std::string& _url);
    void CreateWebview();
    // The view keeps the rectangle of its own object; a rectangle handed in changes nothing.
    void serRectTransform(engine::ObjRef _myrect);
};
