// The server as the game and the studio meet it, in-process over loopback: reports stored
// before they are answered, the admin pages' login and CSRF checks, the chart, the limits on
// what a client may send, and the log.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>

#include "server/server_test_support.h"
#include "villa-server/credentials.h"
#include "villa-server/villa_server.h"

using namespace villa_server;
using nlohmann::json;

namespace {

// 1798761600 is 20819 whole days of 86400 seconds, so it falls on midnight. The extra hour keeps
// kNow + 60 within the same day, while kNow - 86400 lands on 31 December 2026.
constexpr int64_t kNow = 1798761600 + 3600;  // 2027-01-01 01:00 UTC
const std::string kPassword = "sea breeze 42";
const std::string kReport =
    "/app/ensarvenna/init_android.php?installsend=1&os=android&version=1.0.1&bundle=b&lang=Japanese";

// A server on a new SQLite store, with a clock the test can set and its log kept in memory. The
// server is declared last and so destroyed first, while the clock, the mutex and the lines its
// callbacks use are still there.
struct Running {
    explicit Running(Limits limits = {}, std::vector<std::string> allowedOrigins = {})
        : fresh(server_testing::BackEnd::Sqlite) {
        std::string error;
        store = fresh.open(error);
        EXPECT_TRUE(store) << error;
        VillaServer::Options o;
        o.network.limits = limits;
        o.allowedOrigins = std::move(allowedOrigins);
        o.passwordHash = hash();
        // The server asks this for the time, so a test can let hours pass by changing `now`. It is
        // atomic because a request may be reading it on another thread.
        o.now = [this] { return now.load(); };
        server = std::make_unique<VillaServer>(o, *store, [this](const std::string& l) {
            std::lock_guard lock(mutex);
            lines.push_back(l);
        });
        EXPECT_TRUE(server->start(error)) << error;
    }
    // Worked out at the first use and then shared by all servers of the run, so the password is
    // hashed once and not for each test.
    static const std::string& hash() {
        static const std::string h = hashPassword(kPassword);
        return h;
    }
    // Each call gives a client with a connection of its own. A request that gets no answer fails
    // after ten seconds.
    httplib::Client client() {
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(10);
        return c;
    }
    // Joins the lines under the lock and returns a copy, which can be searched while the server
    // goes on logging.
    std::string log() {
        std::lock_guard lock(mutex);
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }
    int64_t reports() {
        int64_t n = -1;
        std::string error;
        EXPECT_TRUE(store->reportCount(n, error)) << error;
        return n;
    }

    server_testing::FreshStore fresh;
    std::unique_ptr<ReportStore> store;
    std::atomic<int64_t> now{kNow};
    std::mutex mutex;
    std::vector<std::string> lines;
    std::unique_ptr<VillaServer> server;
};

// Looks through all headers, since an answer may set several cookies, and gives an empty string if
// none has this name. From "villa_login=abc; Path=/" it skips 12 characters and takes 15 - 11 - 1
// = 3, which is "abc". The result must hold an answer, as it is used unchecked.
std::string cookieFrom(const httplib::Result& r, const std::string& name) {
    for (auto& [k, v] : r->headers)
        if (k == "Set-Cookie" && v.rfind(name + "=", 0) == 0)
            return v.substr(name.size() + 1, v.find(';') - name.size() - 1);
    return {};
}

// Finds the hidden form field by its exact spelling, with a value in lower-case hex. A page
// without one gives an empty string.
std::string csrfIn(const std::string& page) {
    std::smatch m;
    return std::regex_search(page, m, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\"")) ? m[1].str() : std::string();
}

// The two secrets a change needs: the value of the session cookie, and the token that goes into
// the form.
struct Admin {
    std::string session, csrf;
};

// Logs in the way a browser would: fetches the login form for its token, sends the token back with
// the password, takes the session from the answer, and reads the token for later changes from a
// page opened with that session. It returns a value, so it can use EXPECT but not ASSERT.
Admin logIn(Running& r) {
    auto c = r.client();
    auto form = c.Get("/admin/login");
    EXPECT_TRUE(form);
    const std::string token = cookieFrom(form, "villa_login");
    // The token goes out twice, as cookie and as form field, and the server wants both. In a form
    // body a plus sign stands for a space, so this is kPassword.
    auto in = c.Post("/admin/login", {{"Cookie", "villa_login=" + token}}, "csrf=" + token + "&password=sea+breeze+42",
                     "application/x-www-form-urlencoded");
    EXPECT_TRUE(in);
    // The client does not follow redirects unless told to, so the 303 and its session cookie can
    // be seen here.
    EXPECT_EQ(in->status, 303);
    Admin a{cookieFrom(in, "villa_session"), {}};
    auto page = c.Get("/admin/answer", {{"Cookie", "villa_session=" + a.session}});
    EXPECT_TRUE(page);
    a.csrf = csrfIn(page->body);
    EXPECT_FALSE(a.csrf.empty());
    return a;
}

}  // namespace

TEST(VillaServer, AReportIsStoredBeforeItIsAnsweredWithTheStoredAnswer) {
    Running r;
    auto c = r.client();
    auto first = c.Get(kReport.c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    // Counted straight after the answer, with no waiting. A server that answered first and stored
    // later could be caught here with 0.
    EXPECT_EQ(r.reports(), 1) << "stored by the time the answer arrived";
    std::map<std::string, std::string> stored;
    std::string error;
    ASSERT_TRUE(r.store->answer(stored, error));
    const json answer = json::parse(first->body);
    EXPECT_EQ(answer, json(stored));
    // The values have to be JSON strings, "9" and not 9; the check of ads_kidou further down
    // compares with a string too.
    for (auto& [k, v] : answer.items()) EXPECT_TRUE(v.is_string()) << k;

    std::vector<DailyCount> counts;
    // The report carries no time of its own. That it counts for 2027-01-01 shows that the server
    // dated it with the test's clock.
    ASSERT_TRUE(r.store->dailyCounts(Dimension::Language, "2027-01-01", counts, error));
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].key, "Japanese");

    stored["ads_kidou"] = "9";
    // Saved directly in the store, past the server. The next answer shows it only if the server
    // reads the stored answer again and does not keep a copy from its start.
    ASSERT_TRUE(r.store->saveAnswer(stored, error));
    auto second =
        c.Get("/app/ensarvenna/init_android.php?installsend=9&os=android&version=1.0.1&bundle=b&lang=English");
    ASSERT_TRUE(second);
    EXPECT_EQ(json::parse(second->body)["ads_kidou"], "9") << "the next answer carries what was saved";
    EXPECT_EQ(r.reports(), 2);

    // The three requests from here on must leave the count at 2: a preflight, a POST to the
    // report's own path, and a GET for another app.
    auto preflight = c.Options(kReport.c_str());
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    auto post = c.Post(kReport.c_str(), "", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
    auto other = c.Get("/app/other/init_android.php");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    EXPECT_EQ(r.reports(), 2) << "only the game's own report is counted";

    auto panel = c.Get("/app/zentads.php?appid=b&version=1.0.1&os=Android");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->status, 200);
    // Nothing was saved for the panel, so its page shows the title a default-made PanelPage has.
    EXPECT_NE(panel->body.find("<title>" + PanelPage{}.title + "</title>"), std::string::npos) << panel->body;
}

// The browser build reads the answer and the panel page from another origin: a browser hands
// them to its page only when the answer names the page's origin.
TEST(VillaServer, BrowserPagesReadTheAnswersOnlyFromTheOriginsTheSettingsAllow) {
    const std::string panel = "/app/zentads.php?appid=b&version=1.0.1&os=Android";
    struct Case {
        std::vector<std::string> allowed;  // the setting
        std::string origin;                // what the browser sends; empty: no browser
        std::string named;                 // Access-Control-Allow-Origin; empty: none
    };
    const std::vector<Case> cases = {
        {{}, "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {{}, "http://localhost:5173", "http://localhost:5173"},
        {{}, "https://[::1]:8443", "https://[::1]:8443"},
        {{}, "http://localhost", "http://localhost"},
        {{}, "http://127.0.0.1.evil.example", ""},
        {{}, "http://localhost:8080/path", ""},
        {{}, "http://localhost:80a", ""},
        {{}, "https://play.example.org", ""},
        {{}, "null", ""},
        {{}, "", ""},
        {{"https://play.example.org"}, "https://play.example.org", "https://play.example.org"},
        {{"https://play.example.org"}, "http://play.example.org", ""},
        {{"https://play.example.org"}, "http://127.0.0.1:8080", ""},
        {{"*"}, "https://anywhere.example", "*"},
        {{"*"}, "", "*"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("allowed " + (k.allowed.empty() ? std::string("(default)") : k.allowed[0]) + ", origin " +
                     k.origin);
        // The allowed origins are given to the server when it is made, so each case needs a server
        // of its own.
        Running r({}, k.allowed);
        auto c = r.client();
        httplib::Headers headers;
        // An empty origin means that no header is sent at all, as from the game outside a browser.
        if (!k.origin.empty()) headers.emplace("Origin", k.origin);
        for (const std::string& path : {kReport, panel}) {
            auto got = c.Get(path.c_str(), headers);
            ASSERT_TRUE(got);
            EXPECT_EQ(got->status, 200) << path;
            // A missing header reads as an empty string, so an empty `named` checks that the
            // server left it out.
            EXPECT_EQ(got->get_header_value("Access-Control-Allow-Origin"), k.named) << path;
            // Under "*" the answer is the same for everybody. Otherwise Vary is needed even when
            // no origin was named: a cache could keep that answer and hand it to a page that is
            // allowed to read it.
            if (k.named != "*") {
                EXPECT_EQ(got->get_header_value("Vary"), "Origin") << "caches keep answers apart";
            }
        }
        httplib::Headers asking = headers;
        // This is the header by which a browser's preflight asks about the method it means to use.
        asking.emplace("Access-Control-Request-Method", "GET");
        auto preflight = c.Options(kReport.c_str(), asking);
        ASSERT_TRUE(preflight);
        // A refused origin gets the same 204 and the same method. The refusal lies in the missing
        // Access-Control-Allow-Origin, on which the browser blocks its page.
        EXPECT_EQ(preflight->status, 204);
        EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), k.named);
        EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "GET");
    }
    Running r;
    // By default this origin may read the report and the panel page, so the missing header shows
    // that the admin pages stay outside that rule.
    auto admin = r.client().Get("/admin/login", {{"Origin", "http://127.0.0.1:8080"}});
    ASSERT_TRUE(admin);
    EXPECT_FALSE(admin->has_header("Access-Control-Allow-Origin")) << "no page may read the admin site";
}

TEST(VillaServer, TheAdminPagesRefuseEveryChangeWithoutALoginOrWithAWrongCsrfToken) {
    Running r;
    // A real login, so that the cases below can use a valid session or token and spoil one part at
    // a time.
    Admin admin = logIn(r);
    std::map<std::string, std::string> answerBefore;
    PanelPage panelBefore;
    std::string error;
    ASSERT_TRUE(r.store->answer(answerBefore, error));
    ASSERT_TRUE(r.store->panelPage(panelBefore, error));

    // Leaves out ads_kidou, just as a browser sends nothing for an unticked box.
    const std::string answerForm =
        "apply=1&pause_limit_secound=1&menu_limit_secound=1&menu_limit_count=1&"
        "iriguti_limit_secound=1";
    const std::string panelForm = "title=Hacked&text=x&link=https%3A%2F%2Fevil.example%2F&linkText=y";
    // The first three cases lack a valid session, the next four have one but a missing or wrong
    // token. The wrong token is as long as the real one, so its content must decide. The last has
    // both right and fails on its content type, hence 400 and not 403.
    const struct {
        const char* what;
        std::string cookie;
        std::string csrf;  // appended as "&csrf=..." when set
        bool sendCsrf;
        std::string type;
        int status;
    } cases[] = {
        {"no session", "", admin.csrf, true, "application/x-www-form-urlencoded", 403},
        {"an unknown session", "villa_session=" + std::string(64, 'a'), admin.csrf, true,
         "application/x-www-form-urlencoded", 403},
        {"the login token as a session", "villa_login=" + admin.csrf, admin.csrf, true,
         "application/x-www-form-urlencoded", 403},
        {"no CSRF token", "villa_session=" + admin.session, "", false, "application/x-www-form-urlencoded", 403},
        {"an empty CSRF token", "villa_session=" + admin.session, "", true, "application/x-www-form-urlencoded", 403},
        {"a wrong CSRF token", "villa_session=" + admin.session, std::string(admin.csrf.size(), '0'), true,
         "application/x-www-form-urlencoded", 403},
        {"the session's own token as CSRF", "villa_session=" + admin.session, admin.session, true,
         "application/x-www-form-urlencoded", 403},
        {"a body that is no form", "villa_session=" + admin.session, admin.csrf, true, "text/plain", 400},
    };
    auto c = r.client();
    // Eight cases on three paths make 24 posts. Logout is among them because another site could
    // otherwise end the session.
    for (auto& k : cases)
        for (auto [path, form] : {std::pair{"/admin/answer", answerForm}, std::pair{"/admin/panel", panelForm},
                                  std::pair{"/admin/logout", std::string()}}) {
            httplib::Headers headers;
            if (!k.cookie.empty()) headers.emplace("Cookie", k.cookie);
            const std::string body = form + (k.sendCsrf ? "&csrf=" + k.csrf : "");
            auto res = c.Post(path, headers, body, k.type.c_str());
            ASSERT_TRUE(res) << k.what << " " << path;
            EXPECT_EQ(res->status, k.status) << k.what << " " << path;
        }
    std::map<std::string, std::string> answerAfter;
    PanelPage panelAfter;
    ASSERT_TRUE(r.store->answer(answerAfter, error));
    ASSERT_TRUE(r.store->panelPage(panelAfter, error));
    // The statuses alone do not prove that nothing was written, so the store is compared with its
    // state before the posts.
    EXPECT_EQ(answerAfter, answerBefore);
    EXPECT_EQ(panelAfter.title, panelBefore.title);
    auto stillIn = c.Get("/admin/answer", {{"Cookie", "villa_session=" + admin.session}});
    ASSERT_TRUE(stillIn);
    EXPECT_EQ(stillIn->status, 200) << "no refused logout ended the session";

    // The same changes with the session and its token go through.
    httplib::Headers in{{"Cookie", "villa_session=" + admin.session}};
    // The forms are the ones refused above. That they are accepted now shows that the cookie, the
    // token or the type was the reason, and not their content.
    auto saved = c.Post("/admin/answer", in, answerForm + "&csrf=" + admin.csrf, "application/x-www-form-urlencoded");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 303);
    ASSERT_TRUE(r.store->answer(answerAfter, error));
    EXPECT_EQ(answerAfter["apply"], "1");
    // A switch missing from the form is saved as "0"; keeping its old value would make it
    // impossible to turn one off.
    EXPECT_EQ(answerAfter["ads_kidou"], "0") << "an unticked switch is off";
    EXPECT_EQ(answerAfter["iriguti_limit_secound"], "1");
    auto panel = c.Post("/admin/panel", in, panelForm + "&csrf=" + admin.csrf, "application/x-www-form-urlencoded");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->status, 303);
    // Fetched without a cookie, as the game does: the saved title has reached the public page.
    auto page = c.Get("/app/zentads.php");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<title>Hacked</title>"), std::string::npos);
    auto out = c.Post("/admin/logout", in, "csrf=" + admin.csrf, "application/x-www-form-urlencoded");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    // The old cookie is sent again on purpose. The session has to end on the server, and not
    // merely in the browser.
    auto after = c.Get("/admin/answer", in);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 303) << "logged out: back to the login";
}

TEST(VillaServer, LoggingInNeedsThePasswordAndTheFormsTokenAndTheCookieIsHttpOnlyAndSameSite) {
    Running r;
    auto c = r.client();
    auto form = c.Get("/admin/login");
    ASSERT_TRUE(form);
    const std::string token = cookieFrom(form, "villa_login");
    ASSERT_EQ(token.size(), 64u);
    // The page and the cookie carry the same token. The login compares the two, and another site
    // can make a browser send the cookie but cannot read the token to put it in the form.
    EXPECT_EQ(csrfIn(form->body), token);
    // Each case spoils one part of a login that would otherwise succeed. The foreign token has the
    // right length of 64, so it is refused for not matching the form.
    const struct {
        const char* what;
        std::string cookie, body;
    } refused[] = {
        {"a wrong password", "villa_login=" + token, "csrf=" + token + "&password=sea+breeze+43"},
        {"no password", "villa_login=" + token, "csrf=" + token},
        {"no form token", "villa_login=" + token, "password=sea+breeze+42"},
        {"a token of another browser", "villa_login=" + std::string(64, 'b'),
         "csrf=" + token + "&password=sea+breeze+42"},
        {"no login cookie", "", "csrf=" + token + "&password=sea+breeze+42"},
    };
    for (auto& k : refused) {
        httplib::Headers h;
        if (!k.cookie.empty()) h.emplace("Cookie", k.cookie);
        auto res = c.Post("/admin/login", h, k.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << k.what;
        EXPECT_EQ(res->status, 403) << k.what;
        // A refusal must not hand out a session beside its 403.
        EXPECT_TRUE(cookieFrom(res, "villa_session").empty()) << k.what;
    }
    // Uses the token of the refused tries again, so a mistyped password does not force the user to
    // load the form anew.
    auto in = c.Post("/admin/login", {{"Cookie", "villa_login=" + token}}, "csrf=" + token + "&password=sea+breeze+42",
                     "application/x-www-form-urlencoded");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->status, 303);
    std::string setCookie;
    // cookieFrom() cuts off everything after the value, so the whole header is fetched here for
    // its attributes.
    for (auto& [k, v] : in->headers)
        if (k == "Set-Cookie" && v.rfind("villa_session=", 0) == 0) setCookie = v;
    EXPECT_NE(setCookie.find("; HttpOnly"), std::string::npos) << setCookie;
    EXPECT_NE(setCookie.find("; SameSite=Strict"), std::string::npos) << setCookie;
    auto page = c.Get("/admin", {{"Cookie", "villa_session=" + cookieFrom(in, "villa_session")}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    // Eight hours on, the session is over.
    r.now += 8 * 3600;
    // The clock stood still until now, so the session is exactly 28800 seconds old. At that age it
    // already counts as over, and the page leads back to the login.
    auto late = c.Get("/admin", {{"Cookie", "villa_session=" + cookieFrom(in, "villa_session")}});
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 303);

    const std::string log = r.log();
    // This one word is in the right and in the wrong password, and it reads the same in the form
    // encoding, where the spaces are plus signs. One search covers them all.
    EXPECT_EQ(log.find("breeze"), std::string::npos) << "no password, right or wrong, is logged:\n" << log;
    // The session was sent with two requests by now, the second after it had run out; neither may
    // leave it in the log.
    EXPECT_EQ(log.find(cookieFrom(in, "villa_session")), std::string::npos) << "nor a session";
    EXPECT_NE(log.find("login refused, wrong password"), std::string::npos) << log;
}

TEST(VillaServer, ValuesTheGameCannotReadAreRefusedAndNothingIsSaved) {
    Running r;
    Admin admin = logIn(r);
    auto c = r.client();
    httplib::Headers in{{"Cookie", "villa_session=" + admin.session}};
    // The values the bad answer forms start from. It is sent last, to show that they failed for
    // the one field that differs.
    const std::string good = "pause_limit_secound=10&menu_limit_secound=10&menu_limit_count=3&iriguti_limit_secound=30";
    // The answer forms hold a fraction, a word, a negative number and a missing field; the panel
    // forms a link that is not https and a title of 5000 characters. `says` is a piece of text the
    // page must show, so that the user learns what to correct.
    const struct {
        const char* path;
        std::string form;
        const char* says;
    } bad[] = {
        {"/admin/answer", "pause_limit_secound=10&menu_limit_secound=10&menu_limit_count=3&iriguti_limit_secound=30.5",
         "whole number"},
        {"/admin/answer", "pause_limit_secound=ten&menu_limit_secound=10&menu_limit_count=3&iriguti_limit_secound=30",
         "pause_limit_secound"},
        {"/admin/answer", "pause_limit_secound=10&menu_limit_secound=10&menu_limit_count=-3&iriguti_limit_secound=30",
         "menu_limit_count"},
        {"/admin/answer", "apply=1&menu_limit_secound=10&menu_limit_count=3&iriguti_limit_secound=30",
         "pause_limit_secound"},
        {"/admin/panel", "title=T&text=x&link=javascript%3Aalert(1)&linkText=y", "https://"},
        {"/admin/panel", "title=" + std::string(5000, 'x') + "&text=x&link=https%3A%2F%2Fa.example&linkText=y",
         "longer than"},
    };
    std::map<std::string, std::string> before, after;
    std::string error;
    ASSERT_TRUE(r.store->answer(before, error));
    for (auto& b : bad) {
        auto res = c.Post(b.path, in, b.form + "&csrf=" + admin.csrf, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << b.form;
        // The session and the token are valid here, so the 400 is about the values; a failed login
        // check would give 403.
        EXPECT_EQ(res->status, 400) << b.form;
        EXPECT_NE(res->body.find(b.says), std::string::npos) << b.says;
    }
    ASSERT_TRUE(r.store->answer(after, error));
    // Compares the whole answer, so a form whose good fields were saved before the bad one was met
    // would show up.
    EXPECT_EQ(after, before);
    PanelPage panel;
    ASSERT_TRUE(r.store->panelPage(panel, error));
    EXPECT_EQ(panel.title, PanelPage{}.title);
    auto ok = c.Post("/admin/answer", in, good + "&csrf=" + admin.csrf, "application/x-www-form-urlencoded");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 303) << "the form itself is fine";
}

TEST(VillaServer, TheInstallsPageDrawsTheLastTwoWeeksPerDayAndKey) {
    Running r;
    std::string error;
    const int64_t day = 86400;
    // Put directly into the store, since a report sent to the server would be dated by its clock.
    // The times fall on 1 January 2027 twice, 31 December and 12 December 2026.
    for (auto [time, language] : {std::pair{kNow, "English"}, std::pair{kNow + 60, "English"},
                                  std::pair{kNow - day, "Japanese"}, std::pair{kNow - 20 * day, "French"}})
        ASSERT_TRUE(r.store->addReport({time, "ensarvenna", "1.0.1", "android", language, "b", true}, error));
    Admin admin = logIn(r);
    // The page can group by more than one property; the query picks the language, which is what
    // sets these reports apart.
    auto page = r.client().Get("/admin?by=language", {{"Cookie", "villa_session=" + admin.session}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const std::string& body = page->body;
    EXPECT_NE(body.find("<svg"), std::string::npos);
    // The title element inside the drawing is the tooltip of a bar. The reports at kNow and kNow +
    // 60 fall on one day and share a bar, hence 2.
    EXPECT_NE(body.find("<title>2027-01-01 English: 2</title>"), std::string::npos) << body;
    EXPECT_NE(body.find("<title>2026-12-31 Japanese: 1</title>"), std::string::npos);
    EXPECT_EQ(body.find("French"), std::string::npos) << "older than two weeks";
    // The French report is 20 days old, so it counts among the 4 in all but not among the 3.
    EXPECT_NE(body.find("4 reports in all, 3 in the last 14 days"), std::string::npos);
}

TEST(VillaServer, WhatBreaksTheLimitsIsRefusedAndLoggedWithItsControlBytesEscaped) {
    Limits limits;
    Running r(limits);
    std::string manyHeaders = "GET / HTTP/1.1\r\n";
    // Eighty headers of 8 or 9 bytes come to 710 bytes. That is far less than the 20000 of the
    // case with one large header, so their number must be what is refused.
    for (int i = 0; i < 80; ++i) manyHeaders += "X-" + std::to_string(i) + ": 1\r\n";
    // Sent as raw bytes, because an HTTP client would not produce most of them. Two must be
    // refused on what has arrived so far: the long request line that has no end, and the body of
    // 300000000 bytes that is announced but not sent. Two different lengths are refused because
    // they leave open where the body ends.
    const struct {
        const char* what;
        std::string bytes;
        int status;
    } cases[] = {
        {"a long request line", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"a long request line without its end", "GET /" + std::string(9000, 'a'), 414},
        {"too many headers", manyHeaders + "\r\n", 431},
        {"headers too large", "GET / HTTP/1.1\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
        {"a body over the limit", "POST /admin/login HTTP/1.1\r\nContent-Length: 300000000\r\n\r\n", 413},
        {"a chunked body", "POST /admin/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        {"two lengths", "POST /admin/login HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        {"a control byte in the target", "GET /\x1b[31mred HTTP/1.1\r\n\r\n", 400},
        {"no path", "GET http://elsewhere.example/ HTTP/1.1\r\n\r\n", 400},
        {"a newer HTTP", "GET / HTTP/2.0\r\n\r\n", 505},
        {"no request line", "\r\n\r\n", 400},
    };
    for (auto& c : cases) {
        std::string answer = server_testing::rawExchange(r.server->port(), c.bytes, 5);
        // Checks the start of the answer up to the space after the status, so the wording that
        // follows is free to change.
        EXPECT_EQ(answer.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u) << c.what << ": " << answer;
    }
    const std::string log = r.log();
    // The doubled backslash makes this the four visible characters \x1b in the log. A raw escape
    // byte could recolour or rewrite the terminal of someone reading it, and the next check looks
    // for exactly that byte.
    EXPECT_NE(log.find("\"GET /\\x1b[31mred HTTP/1.1\" 400"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << "no raw control byte reaches the log";
    EXPECT_NE(log.find("414 request line too long"), std::string::npos) << log;

    // The server goes on answering reports, on a connection kept alive for several of them.
    auto c = r.client();
    for (int i = 0; i < 3; ++i) {
        auto res = c.Get(kReport.c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    // Three reports were sent after the refused requests and three are stored, so none of those
    // was counted.
    EXPECT_EQ(r.reports(), 3);
}
