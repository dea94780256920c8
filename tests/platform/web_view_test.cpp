// The web view: reading pages into title, text and links; loading over HTTP from a real local
// server with finished and error reports; stopping; links opened in the system browser or in
// the view; the close question; what it draws and where it is hit.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "own-server/own_server.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "platform/ui/event_trigger.h"
#include "platform/web_view.h"
#include "support/test_world.h"

using namespace engine;

// ---------------------------------------------------------------- reading pages

TEST(WebPageReading, TitleTextAndLinksComeOutOfTheMarkup) {
    // Whitespace runs shrink to one space and are trimmed at the ends, so " Our\n games " reads
    // "Our games". A paragraph, list item or br starts a new line, while div and script leave no
    // gap: "x", a dropped script and "y" give "xy". An &nbsp; merges with the space before it, an
    // unknown entity stays as written, a "<" followed by a space is plain text, and a ">" inside a
    // quoted attribute does not end the tag.
    const struct {
        const char* html;
        const char* title;
        const char* text;
    } cases[] = {
        {"<html><head><title> Our\n games </title></head><body><p>Hello</p></body></html>", "Our games", "Hello"},
        {"<p>One   two\n\tthree</p><p>four</p>", "", "One two three\nfour"},
        {"a<br>b<BR/>c", "", "a\nb\nc"},
        {"<div>x<script>var s = '<p>no</p>';</script>y</div><style>p{}</style>", "", "xy"},
        {"<!-- <p>hidden</p> --><p>shown</p>", "", "shown"},
        {"<p>&lt;b&gt; &amp; &quot;q&quot; &#39;s&#39; &#x41;&#66; &nbsp;x &unknown; &</p>", "",
         "<b> & \"q\" 's' AB x &unknown; &"},
        {"<TITLE>&#12356;</TITLE><P>\xE6\x97\xA5\xE6\x9C\xAC</P>", "\xE3\x81\x84", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"<!DOCTYPE html><ul><li>one</li><li>two</li></ul>", "", "one\ntwo"},
        {"1 < 2 and 3 > 2", "", "1 < 2 and 3 > 2"},
        {"<p title=\"a > b\">quoted</p>", "", "quoted"},
        {"<title>unclosed", "unclosed", ""},
    };
    for (auto& c : cases) {
        WebPage page = parseWebPage(c.html);
        EXPECT_EQ(page.title, c.title) << c.html;
        EXPECT_EQ(page.text, c.text) << c.html;
    }
}

TEST(WebPageReading, LinksKeepTheirAddressAndText) {
    // Covers double-quoted, single-quoted and bare attribute values. The anchor without an href
    // adds its words to the text but is not counted as a link, and the last link is recorded
    // although its tag is never closed.
    WebPage page = parseWebPage(
        "<p><a href=\"https://a.example/x?y=1&amp;z=2\">First <b>game</b></a></p>"
        "<a class=c href='/second'>Second</a><a name=anchor>no link</a><a href=third>Third");
    ASSERT_EQ(page.links.size(), 3u);
    EXPECT_EQ(page.links[0].href, "https://a.example/x?y=1&z=2");
    EXPECT_EQ(page.links[0].text, "First game");
    EXPECT_EQ(page.links[1].href, "/second");
    EXPECT_EQ(page.links[2].href, "third");
    EXPECT_EQ(page.links[2].text, "Third");
    // Only the end of the paragraph breaks the line. The anchors after it are inline, so their
    // words run together without a space.
    EXPECT_EQ(page.text, "First game\nSecondno linkThird");
}

TEST(WebPageReading, LinksResolveAgainstThePageAndOnlyHttpIsFollowed) {
    // The base has a directory, a file name and a query so that each relative form replaces a
    // different part: "/games" keeps only the host, "other.php" the directory, "?page=2" the whole
    // path, and "#top" gives back the page's own address.
    const std::string base = "http://127.0.0.1:8080/app/zentads.php?appid=x";
    const struct {
        const char* href;
        const char* expected;
    } cases[] = {
        {"https://store.example/a", "https://store.example/a"},
        {"HTTP://upper.example/", "HTTP://upper.example/"},
        {"/games", "http://127.0.0.1:8080/games"},
        {"other.php?x=1", "http://127.0.0.1:8080/app/other.php?x=1"},
        {"?page=2", "http://127.0.0.1:8080/app/zentads.php?page=2"},
        {"#top", "http://127.0.0.1:8080/app/zentads.php?appid=x"},
        {"//cdn.example/p", "http://cdn.example/p"},
        {"javascript:alert(1)", ""},
        {"mailto:a@b.example", ""},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(resolveLink(base, c.href), c.expected) << c.href;
    // A base without any path still gets the slash between host and page.
    EXPECT_EQ(resolveLink("http://host.example", "page"), "http://host.example/page");
    EXPECT_EQ(resolveLink("file:///etc/passwd", "x"), "") << "a page from elsewhere resolves nothing";
}

// ---------------------------------------------------------------- the view on a real server

namespace {

// Puts the view in a test world with a real HTTP client. The two event listeners fill finished and
// errors, which settle() waits on, and system keeps the requests that would have gone to the
// browser.
struct WebViewTest : ::testing::Test {
    testing_support::TestWorld w;
    own_server::ServerConfig config;
    std::unique_ptr<own_server::OwnServer> server;
    std::shared_ptr<SystemServices> system = std::make_shared<SystemServices>(true, std::make_shared<Settings>());
    WebView* view = nullptr;
    std::vector<std::pair<int, std::string>> finished, errors;

    void SetUp() override {
        w->services().http = std::make_shared<HttpClient>(w->poster());
        w->services().system = system;
        w->createObject("EventSystem")->addComponent<EventSystem>();
        GameObject* o = w->createObject("webivew");
        // This size is also the view's frame until a test calls setFrame.
        o->rect().sizeDelta = {500, 700};
        view = o->addComponent<WebView>();
        view->pageFinished.add("test", [this](WebView*, int status, const std::string& url) {
            finished.push_back({status, url});
        });
        view->pageError.add("test", [this](WebView*, int code, const std::string& message) {
            errors.push_back({code, message});
        });
    }
    // Assigning the new server destroys the one before it, and only then is the new one started,
    // so a test can call this again after changing config. A failed assertion here leaves this
    // helper but not the calling test.
    void serve() {
        server = std::make_unique<own_server::OwnServer>(config);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
    }
    // Reads the address from the live server, so it can be used only after serve() and before the
    // server is reset.
    std::string panelUrl() const { return server->baseUrl() + own_server::OwnServer::kPanelPath + "?appid=x"; }
    // Frames, with the real time the requests need, until something is reported.
    bool settle(double realSeconds = 10) {
        // The limit is in real time, since the server answers in real time however many frames the
        // world runs. If a report is already recorded, no frame runs and the result is true at
        // once, so a test clears the lists before it waits for another load.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (finished.empty() && errors.empty()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            w.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Draws into a fresh list and keeps the texts in drawing order, so comparing the result checks
    // the order as well as the words.
    std::vector<std::string> drawnTexts() {
        DrawList out;
        view->draw(out);
        std::vector<std::string> texts;
        for (auto& c : out.commands())
            if (c.kind == DrawCommand::Kind::Text) texts.push_back(c.text);
        return texts;
    }
};

}  // namespace

TEST_F(WebViewTest, APageFinishesOnceAndShowsItsTitleTextAndLinks) {
    config.page = {"Seaside games", "Three more rooms to escape.", "https://store.example/games", "See them"};
    serve();
    view->loadUrl(panelUrl());
    view->show();
    // No frame has been run since the load began, so the loading state can be seen before settle()
    // lets the answer in.
    EXPECT_TRUE(view->loading());
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"Loading..."});
    ASSERT_TRUE(settle());
    // A second report of the same load would arrive in these extra frames and make the count two.
    w.frames(3);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0], (std::pair<int, std::string>{200, panelUrl()}));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(view->loading());
    EXPECT_EQ(view->page().title, "Seaside games");
    EXPECT_EQ(view->page().text, "Three more rooms to escape.\nSee them");
    // The link's words are drawn twice, once as the link between title and text and once as the
    // last line of the page text.
    EXPECT_EQ(drawnTexts(),
              (std::vector<std::string>{"Seaside games", "See them", "Three more rooms to escape.\nSee them"}));
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].target, "/app/zentads.php?appid=x");

    view->hide();
    EXPECT_TRUE(drawnTexts().empty());
    EXPECT_FALSE(view->raycastHit(view->frame().center())) << "a hidden view takes no taps";
}

TEST_F(WebViewTest, NoAnswerAndHttpErrorsArePageErrors) {
    // The reported code is kNoAnswer when the server is down, and the HTTP status itself when the
    // server does answer with an error.
    const struct {
        bool down;
        own_server::Fault fault;
        int code;
    } cases[] = {
        {true, own_server::Fault::None, WebView::kNoAnswer},
        {false, own_server::Fault::Http500, 500},
    };
    for (auto& c : cases) {
        // The lists outlive each round, and a leftover entry would make settle() return before the
        // new load has reported.
        finished.clear();
        errors.clear();
        config.down = c.down;
        config.panel.fault = c.fault;
        serve();
        view->loadUrl(panelUrl());
        view->show();
        ASSERT_TRUE(settle());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].first, c.code);
        EXPECT_FALSE(errors[0].second.empty());
        EXPECT_TRUE(finished.empty());
        EXPECT_EQ(drawnTexts(), std::vector<std::string>{"The page could not be loaded."});
    }
    finished.clear();
    errors.clear();
    view->loadUrl("ftp://nowhere.example/");
    ASSERT_TRUE(settle());
    EXPECT_EQ(errors.size(), 1u) << "an address the client refuses is reported like any other failure";
}

TEST_F(WebViewTest, AStoppedLoadIsNeverReportedAndALaterLoadReplacesAnEarlierOne) {
    // The answer is held back for 0.3 s, and the 0.8 s wait below outlasts it, so a report from
    // the stopped load would have shown up by then.
    config.panel.slowSeconds = 0.3;
    serve();
    view->loadUrl(panelUrl());
    view->stop();
    EXPECT_FALSE(view->loading());
    EXPECT_FALSE(settle(0.8));
    EXPECT_TRUE(finished.empty() && errors.empty());

    view->loadUrl(panelUrl());
    view->loadUrl(panelUrl() + "&second=1");
    ASSERT_TRUE(settle());
    // The 400 ms of real time exceed the 0.3 s delay, and the frames after the sleep would deliver
    // a late answer to the replaced load.
    w.seconds(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    w.frames(2);
    ASSERT_EQ(finished.size(), 1u) << "only the last load reports";
    EXPECT_EQ(finished[0].second, panelUrl() + "&second=1");
}

TEST_F(WebViewTest, ATappedLinkOpensInTheSystemBrowserOnlyForHttpAddresses) {
    // The link is relative to the site, so the browser request further down proves that it was
    // resolved against the page's address.
    config.page.link = "/games?from=panel";
    serve();
    view->openLinksExternally = true;
    view->loadUrl(panelUrl());
    view->show();
    ASSERT_TRUE(settle());
    Rect link;
    ASSERT_TRUE(view->linkRect(0, link));
    EXPECT_FALSE(view->linkRect(1, link)) << "the page has one link";
    // The failed call above was given the same variable, so the first link's rectangle is read
    // again before it is used for the tap.
    ASSERT_TRUE(view->linkRect(0, link));
    EXPECT_EQ(w->hitTest(link.center()), view->gameObject());
    w->pointerDown(link.center());
    w->pointerUp(link.center());
    ASSERT_EQ(system->requests().size(), 1u);
    EXPECT_EQ(system->requests()[0].kind, "openUrl");
    EXPECT_EQ(system->requests()[0].target, server->baseUrl() + "/games?from=panel");

    // A tap on the text, away from the link, follows nothing.
    w->pointerDown(view->frame().center());
    w->pointerUp(view->frame().center());
    EXPECT_EQ(system->requests().size(), 1u);

    finished.clear();
    config.page.link = "javascript:steal()";
    // Changes the page on the running server instead of starting another, so the same panel
    // address now serves the new link.
    server->setConfig(config);
    view->loadUrl(panelUrl());
    ASSERT_TRUE(settle());
    // Follows the link directly instead of by a tap. The request count stays at one and the log
    // names the refused address.
    view->openLink(0);
    EXPECT_EQ(system->requests().size(), 1u);
    EXPECT_TRUE(w.logged("not following the link \"javascript:steal()\""));
}

TEST_F(WebViewTest, WithoutExternalLinksALinkLoadsInTheViewItself) {
    config.page.link = "/app/zentads.php?page=2";
    serve();
    view->loadUrl(panelUrl());
    ASSERT_TRUE(settle());
    // The first load has already reported, so without this the next settle() would return before
    // the link's page has loaded.
    finished.clear();
    view->openLink(0);
    ASSERT_TRUE(settle());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].second, server->baseUrl() + "/app/zentads.php?page=2");
    EXPECT_TRUE(system->requests().empty());
}

TEST_F(WebViewTest, TheCloseQuestionDecidesWhetherTheViewCloses) {
    // With no question set, the view agrees to close. Once shouldClose answers false it stays
    // visible and requestClose() says so.
    view->show();
    EXPECT_TRUE(view->requestClose());
    EXPECT_FALSE(view->visible());
    view->show();
    view->shouldClose = [](WebView*) { return false; };
    EXPECT_FALSE(view->requestClose());
    EXPECT_TRUE(view->visible());
}

TEST_F(WebViewTest, AFrameSetForTheViewIsWhereItDrawsAndIsHit) {
    EXPECT_EQ(view->frame().w, 500);
    // The frame is a corner and a size around the centre: x runs from -100 to 100, so (0, 0) is
    // hit and (200, 0) is not.
    view->setFrame({-100, -50, 200, 100});
    view->show();
    DrawList out;
    view->draw(out);
    ASSERT_FALSE(out.commands().empty());
    Rect drawn = out.commands()[0].quad.bounds();
    EXPECT_FLOAT_EQ(drawn.x, -100);
    EXPECT_FLOAT_EQ(drawn.w, 200);
    EXPECT_TRUE(view->raycastHit({0, 0}));
    EXPECT_FALSE(view->raycastHit({200, 0}));
}

// A platform that shows the page itself (the browser's iframe) shows it only while the view is
// shown with a loaded page, where the view's frame is on the screen, and takes it away at once
// when the view is hidden, disabled, destroyed or loads again.
TEST_F(WebViewTest, APlatformSurfaceShowsTheLoadedPageOnlyWhileTheViewIsShown) {
    // Writes each call as one line into a list the test owns, so the entries can still be read
    // after the view has destroyed its surface. In "show 1 URL 1 220,518 200x100" the first 1
    // means the HTML was not empty and the second that links open outside.
    struct Recording : WebViewSurface {
        std::vector<std::string>* calls;
        explicit Recording(std::vector<std::string>* c) : calls(c) {}
        ~Recording() override { calls->push_back("gone"); }
        void show(const std::string& html, const std::string& url, bool linksOutside, Rect screen) override {
            calls->push_back(
                "show " + std::to_string(html.size() > 0) + " " + url + " " + std::to_string(linksOutside) + " " +
                std::to_string(static_cast<int>(screen.x)) + "," + std::to_string(static_cast<int>(screen.y)) + " " +
                std::to_string(static_cast<int>(screen.w)) + "x" + std::to_string(static_cast<int>(screen.h)));
        }
        void hide() override { calls->push_back("hide"); }
    };
    std::vector<std::string> calls;
    view->useSurface(std::make_unique<Recording>(&calls));
    config.page = {"Seaside games", "Three more rooms.", "https://store.example/games", "See them"};
    serve();
    // The frame's centre is the screen's; 200 x 100 from (220, 518) of the screen's top-left.
    view->setFrame({-100, -50, 200, 100});
    view->openLinksExternally = true;
    view->loadUrl(panelUrl());
    view->show();
    // One entry for each call on the view so far, useSurface, setFrame, loadUrl and show, as none
    // of them has a loaded page to give the surface.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "hide", "hide", "hide"})) << "nothing to show while it loads";
    ASSERT_TRUE(settle());
    const std::string shown = "show 1 " + panelUrl() + " 1 220,518 200x100";
    ASSERT_EQ(calls.back(), shown);

    calls.clear();
    view->hide();
    view->show();
    view->gameObject()->setActive(false);
    view->gameObject()->setActive(true);
    // Showing or enabling the view again brings the page back without another load, as no frame
    // has run in between.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", shown, "hide", shown}));

    calls.clear();
    view->loadUrl(panelUrl());
    EXPECT_EQ(calls, std::vector<std::string>{"hide"}) << "the old page goes while the next loads";
    finished.clear();
    ASSERT_TRUE(settle());
    EXPECT_EQ(calls.back(), shown);

    calls.clear();
    // The address comes from the server, so it is copied before the server goes away.
    const std::string gone = panelUrl();
    server.reset();
    finished.clear();
    view->loadUrl(gone);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(calls.back(), "hide") << "a page error shows no page";

    calls.clear();
    w->destroy(view->gameObject());
    w.frames(1);
    // Only the last two entries matter: the surface is told to hide before it is destroyed.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "hide");
    EXPECT_EQ(calls.back(), "gone");
}
