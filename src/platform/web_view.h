// The web view: loads a page over the engine's HTTP client and shows it as a panel with the
// page's title, its text and its links, inside a rectangle of the screen.
//
//   auto* web = obj->addComponent<engine::WebView>();
//   web->pageFinished.add("me", [](WebView*, int status, const std::string& url) { ... });
//   web->setFrame(DrawList::quadOf(*obj).bounds());
//   web->loadUrl("https://example.org/page");
//   web->show();
//
// Results arrive on the main loop. An answer with an HTTP status below 400 finishes the page;
// no answer at all, or a status of 400 and above, is a page error (the code is the status, or
// -1 without an answer). A tapped link opens in the system browser when `openLinksExternally`
// is set, otherwise in the view itself; only http and https links are followed.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/web_view_surface.h"

namespace engine {

struct WebLink {
    std::string href;  // as written in the page
    std::string text;
};

// What the panel shows of a page: plain text, with the markup gone.
struct WebPage {
    std::string title;
    std::string text;  // lines separated by "\n", blank lines dropped
    std::vector<WebLink> links;
};

// Reads the title, the text and the links of an HTML page. Tags are stripped, the contents of
// scripts, styles and the title are left out of the text, block elements and line breaks start
// new lines, character references are decoded and runs of blanks become one space.
WebPage parseWebPage(std::string_view html);

// An address for a link of the page at `base`: absolute addresses unchanged, "/x" on the
// page's host, anything else next to the page. Empty for a link that is not http or https.
std::string resolveLink(const std::string& base, const std::string& href);

class WebView : public Component {
public:
    static constexpr int kNoAnswer = -1;

    // (view, HTTP status, address)
    Event<WebView*, int, const std::string&> pageFinished;
    // (view, error code, message)
    Event<WebView*, int, const std::string&> pageError;
    // Asked when the player wants the view closed (the back key of a phone); none means yes.
    std::function<bool(WebView*)> shouldClose;

    bool openLinksExternally = false;
    double timeoutSeconds = 20;

    void loadUrl(const std::string& url);
    // Drops the page being loaded: its result is never reported.
    void stop();
    bool loading() const { return loading_; }
    const std::string& url() const { return url_; }
    const WebPage& page() const { return page_; }

    void show();
    void hide();
    bool visible() const { return visible_; }
    // The rectangle the view covers, in world design units; the object's own rectangle until set.
    void setFrame(Rect frame);
    Rect frame() const;

    // Shows the page on this surface instead of the platform's (a test's recording one).
    void useSurface(std::unique_ptr<WebViewSurface> surface);

    // Closes (hides) the view unless `shouldClose` says no; whether it closed.
    bool requestClose();
    // Follows the page's link of that position.
    void openLink(size_t index);
    // Where the link of that position is drawn; links beyond the panel's room get none.
    bool linkRect(size_t index, Rect& out) const;

    void OnEnable() override { updateSurface(); }
    void OnDisable() override { updateSurface(); }
    void OnDestroy() override;
    void draw(DrawList& out) const override;
    bool raycastHit(Vec2 worldPoint) const override;
    bool handlesClick() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;

private:
    void finished(int status, const std::string& body);
    void failed(int code, const std::string& message);
    size_t shownLinks() const;
    // Shows the loaded page on the platform's surface while the view is shown, hides it otherwise.
    void updateSurface();

    std::string url_;
    WebPage page_;
    std::string html_;    // the loaded page as it came, for the platform's surface
    std::string status_;  // what the panel says while loading or after an error
    bool loading_ = false;
    bool visible_ = false;
    bool hasFrame_ = false;
    Rect frame_;
    int generation_ = 0;                       // a result of an older load is dropped
    std::unique_ptr<WebViewSurface> surface_;  // made when first needed
    bool surfaceChecked_ = false;
};

}  // namespace engine
