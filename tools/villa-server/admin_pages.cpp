/*
 * Serves the admin pages and guards each change to the store. handle is the entry point: it lets
 * the login path through, demands a live session for the rest, and checks the CSRF token of a POST
 * before a save or logout runs. The save methods validate, write to the store and redirect to a
 * GET; when they refuse, they show the same editor again with a message. Sessions live only in
 * this object's memory, under its mutex, so a restart logs everyone out.
 */
#include "villa-server/admin_pages.h"

#include <algorithm>

#include "villa-server/answer_members.h"
#include "villa-server/credentials.h"
#include "villa-server/install_chart.h"
#include "villa-server/panel_page.h"

namespace villa_server {

namespace {

constexpr int64_t kSessionSeconds = 8 * 3600;
// A login beyond this number pushes out the oldest session.
constexpr size_t kMostSessions = 64;
constexpr int kChartDays = 14;
// Compared with std::string::size(), so it is a limit in bytes for each field of the panel page.
constexpr size_t kLongestText = 4000;

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:0;background:#f4f1ea;color:#222}"
    "header{background:#1f4e6e;color:#fff;padding:10px 20px;display:flex;gap:18px;align-items:center}"
    "header a{color:#fff}header form{margin-left:auto}main{padding:16px 20px;max-width:780px}"
    "fieldset{border:1px solid #ccc;background:#fff;margin-bottom:12px}label{display:block;margin:6px 0}"
    "input[type=text],input[type=password],textarea{width:100%;box-sizing:border-box;padding:4px}"
    ".msg{padding:6px 10px;background:#fff3c4;border:1px solid #e0c060}.err{background:#fbd9d3;border-color:#d07a6a}"
    ".chart{background:#fff;border:1px solid #ccc;padding:6px}button{padding:5px 14px}";

// A maxAge of 0 makes the browser drop the cookie. Secure is added only for a TLS request, because
// a browser does not send a Secure cookie back over plain HTTP.
std::string cookie(const std::string& name, const std::string& value, bool secure, int64_t maxAge) {
    return name + "=" + value + "; Path=/admin; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(maxAge) +
           (secure ? "; Secure" : "");
}

// Status 303 makes the browser fetch the target with GET, so reloading after a save does not send
// the form again.
Response redirect(const std::string& to) {
    Response r;
    r.status = 303;
    r.set("Location", to);
    r.note = "to " + to;
    return r;
}

std::string csrfField(const std::string& token) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + escapeHtml(token) + "\">";
}

// Matches only the start of the header, since a charset parameter may follow the type.
bool isForm(const Request& request) {
    return request.header("content-type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

AdminPages::AdminPages(ReportStore& store, std::string passwordHash, Now now)
    : store_(store), passwordHash_(std::move(passwordHash)), now_(std::move(now)) {}

// Copies the session out under the lock, so the page handlers work on their own copy and hold no
// lock while they use the store. A session whose expiry equals the current second already counts
// as expired and is removed here.
bool AdminPages::session(const Request& request, Session& out) {
    const std::string token = cookieValue(request.header("cookie"), kSessionCookie);
    if (token.empty()) return false;
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return false;
    if (it->second.expires <= now_()) {
        sessions_.erase(it);
        return false;
    }
    out = it->second;
    return true;
}

// Drops expired sessions first, so a live one is pushed out only when 64 unexpired ones remain.
// The expiry is fixed at login and not extended by use: a login at second 1000 ends at 29800.
// Returns the cookie token; the CSRF token in `out` is a separate random value, so the cookie's
// token never appears in a page.
std::string AdminPages::newSession(Session& out) {
    std::lock_guard lock(mutex_);
    const int64_t now = now_();
    std::erase_if(sessions_, [&](auto& entry) { return entry.second.expires <= now; });
    if (sessions_.size() >= kMostSessions)
        sessions_.erase(std::min_element(sessions_.begin(), sessions_.end(),
                                         [](auto& a, auto& b) { return a.second.created < b.second.created; }));
    std::string token = randomToken();
    out = {randomToken(), now + kSessionSeconds, now};
    sessions_[token] = out;
    return token;
}

// Erasing a token that is not in the map does nothing, so a session that has already gone is no
// error.
void AdminPages::endSession(const Request& request) {
    std::lock_guard lock(mutex_);
    sessions_.erase(cookieValue(request.header("cookie"), kSessionCookie));
}

// Wraps a body in the common frame and headers. The title is escaped here but the body goes in as
// it is, so callers must escape every text they put into it. A null session leaves out the links
// and the logout form, which needs a CSRF token.
Response AdminPages::page(int status, const std::string& title, const std::string& body, const Session* s) {
    Response r;
    r.status = status;
    std::string nav = "<header><strong>Villa server</strong>";
    if (s)
        nav +=
            "<a href=\"/admin\">Installs</a><a href=\"/admin/answer\">Answer</a><a href=\"/admin/panel\">Panel "
            "page</a><form method=\"post\" action=\"/admin/logout\">" +
            csrfField(s->csrf) + "<button>Log out</button></form>";
    nav += "</header>";
    r.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
             " - Villa server</title><style>" + kStyle + "</style></head><body>" + nav + "<main><h1>" +
             escapeHtml(title) + "</h1>" + body + "</main></body></html>\n";
    r.set("Content-Type", "text/html; charset=utf-8");
    // Pages carry CSRF tokens and settings, so no cache may keep them.
    r.set("Cache-Control", "no-store");
    r.set("X-Frame-Options", "DENY");
    r.set("X-Content-Type-Options", "nosniff");
    r.set("Referrer-Policy", "no-referrer");
    // Blocks scripts altogether. Inline styles are allowed because the style sheet is embedded in
    // the page; a script or an outside resource added to a page would need a change here.
    r.set("Content-Security-Policy",
          "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'; frame-ancestors 'none'");
    r.note = "admin " + title;
    return r;
}

Response AdminPages::handle(const Request& request) {
    const std::string& path = request.path;
    const bool post = request.method == "POST";
    if (request.method != "GET" && !post) {
        Response r = Response::text(405, "method not allowed\n", "admin: method not allowed");
        r.set("Allow", "GET, POST");
        return r;
    }
    // Must come before the session check, or a visitor without a session would be redirected to
    // this path endlessly.
    if (path == "/admin/login") return post ? login(request) : loginPage(request, {}, 200);

    Session s;
    const bool in = session(request, s);
    if (!in) {
        // A redirect would silently drop the submitted change, so a POST is refused outright while
        // a GET is sent to the login.
        if (post) return Response::text(403, "log in first\n", "admin: change refused, no session");
        return redirect("/admin/login");
    }
    if (post) {
        if (!isForm(request)) return Response::text(400, "expected a form\n", "admin: change refused, not a form");
        auto form = parseForm(request.body);
        // A missing csrf field reads as empty text here, because operator[] creates it. This check
        // covers all the POST paths below, so a new one belongs after it.
        if (!sameSecret(form["csrf"], s.csrf))
            return Response::text(403, "the form is out of date; load the page again\n",
                                  "admin: change refused, wrong CSRF token");
        if (path == "/admin/logout") {
            endSession(request);
            Response r = redirect("/admin/login");
            r.set("Set-Cookie", cookie(kSessionCookie, "", request.tls, 0));
            return r;
        }
        if (path == "/admin/answer") return saveAnswer(request, s);
        if (path == "/admin/panel") return savePanel(request, s);
        return Response::text(404, "not found\n", "admin: not found");
    }
    if (path == "/admin" || path == "/admin/") return dashboard(request, s);
    // The query only selects a fixed message; none of its text reaches the page.
    if (path == "/admin/answer")
        return answerPage(s, request.query.find("saved") != std::string::npos ? "Saved." : "", 200);
    if (path == "/admin/panel")
        return panelEditor(s, request.query.find("saved") != std::string::npos ? "Saved." : "", 200);
    return Response::text(404, "not found\n", "admin: not found");
}

Response AdminPages::loginPage(const Request& request, const std::string& message, int status) {
    // A token tied to this browser, so that another site cannot log it in to an account of its
    // choosing.
    std::string token = cookieValue(request.header("cookie"), kLoginCookie);
    // A token of the expected length is kept, so a second login tab does not invalidate the form
    // in the first. The same token goes into the hidden field and the cookie, and login compares
    // the two.
    if (token.size() != 64) token = randomToken();
    std::string body;
    if (!message.empty()) body += "<p class=\"msg err\">" + escapeHtml(message) + "</p>";
    body += "<form method=\"post\" action=\"/admin/login\"><fieldset>" + csrfField(token) +
            "<label>Password <input type=\"password\" name=\"password\" autocomplete=\"current-password\" "
            "autofocus></label><button>Log in</button></fieldset></form>";
    Response r = page(status, "Log in", body, nullptr);
    r.set("Set-Cookie", cookie(kLoginCookie, token, request.tls, 3600));
    return r;
}

// No session exists yet, so the form's token is checked against the login cookie. Only after that
// is the password verified and a session created.
Response AdminPages::login(const Request& request) {
    const std::string expected = cookieValue(request.header("cookie"), kLoginCookie);
    // A body of another type gives an empty form, which then fails the token check.
    auto form = isForm(request) ? parseForm(request.body) : std::map<std::string, std::string>{};
    // Without the empty test, a request with neither cookie nor field would compare two empty
    // texts.
    if (expected.empty() || !sameSecret(form["csrf"], expected)) {
        Response r = loginPage(request, "The form is out of date; please try again.", 403);
        r.note = "admin: login refused, wrong CSRF token";
        return r;
    }
    // With no hash configured, every password is refused.
    if (passwordHash_.empty() || !verifyPassword(form["password"], passwordHash_)) {
        Response r = loginPage(request, "Wrong password.", 403);
        r.note = "admin: login refused, wrong password";
        return r;
    }
    Session s;
    std::string token = newSession(s);
    Response r = redirect("/admin");
    r.set("Set-Cookie", cookie(kSessionCookie, token, request.tls, kSessionSeconds));
    r.note = "admin: logged in";
    return r;
}

Response AdminPages::dashboard(const Request& request, const Session& s) {
    // Stays in force for a missing or unknown "by" value.
    Dimension by = Dimension::Version;
    const std::string wanted = parseForm(request.query)["by"];
    if (wanted == "platform") by = Dimension::Platform;
    else if (wanted == "language") by = Dimension::Language;

    std::vector<std::string> days;
    // Read once, so that all the days are counted back from the same moment.
    const int64_t now = now_();
    // Runs from 13 days ago down to 0, giving 14 days, oldest first and today included.
    // days.front() is therefore the start of the range asked of the store.
    for (int i = kChartDays - 1; i >= 0; --i) days.push_back(utcDay(now - int64_t{i} * 86400));
    std::vector<DailyCount> counts;
    int64_t total = 0;
    std::string error;
    if (!store_.dailyCounts(by, days.front(), counts, error) || !store_.reportCount(total, error))
        return page(503, "Installs", "<p class=\"msg err\">The store cannot be read: " + escapeHtml(error) + "</p>",
                    &s);
    int64_t shown = 0;
    for (auto& c : counts) shown += c.count;
    std::string body = "<p>" + std::to_string(total) + " reports in all, " + std::to_string(shown) + " in the last " +
                       std::to_string(kChartDays) + " days.</p><p>By ";
    for (Dimension d : {Dimension::Version, Dimension::Platform, Dimension::Language}) {
        const std::string name = dimensionName(d);
        body += d == by ? "<strong>" + name + "</strong> " : "<a href=\"/admin?by=" + name + "\">" + name + "</a> ";
    }
    body += "</p><div class=\"chart\">" +
            installChartSvg(days, counts, std::string("Install reports per day by ") + dimensionName(by)) + "</div>";
    return page(200, "Installs", body, &s);
}

// Fills the form from the store, so after a refused save it shows the stored values, not the ones
// just typed. Any status but 200 styles the message as an error.
Response AdminPages::answerPage(const Session& s, const std::string& message, int status) {
    std::map<std::string, std::string> answer;
    std::string error;
    if (!store_.answer(answer, error))
        return page(503, "Answer", "<p class=\"msg err\">The store cannot be read: " + escapeHtml(error) + "</p>", &s);
    std::string body;
    if (!message.empty())
        body += "<p class=\"msg" + std::string(status == 200 ? "" : " err") + "\">" + escapeHtml(message) + "</p>";
    body +=
        "<p>What the game gets back for its install report, from the next report on.</p>"
        "<form method=\"post\" action=\"/admin/answer\">" +
        csrfField(s.csrf) + "<fieldset><legend>Switches</legend>";
    // The member table is walked twice, to group the switches before the limits. A member added to
    // the table appears here without a change to this page.
    for (auto& m : answerMembers())
        if (m.kind == MemberKind::Switch)
            body += "<label><input type=\"checkbox\" name=\"" + std::string(m.name) + "\" value=\"1\"" +
                    (answer[m.name] == "1" ? " checked" : "") + "> " + escapeHtml(m.label) + "</label>";
    body += "</fieldset><fieldset><legend>Limits</legend>";
    for (auto& m : answerMembers())
        if (m.kind != MemberKind::Switch)
            body += "<label>" + escapeHtml(m.label) + " <input type=\"text\" name=\"" + std::string(m.name) +
                    "\" value=\"" + escapeHtml(answer[m.name]) + "\"></label>";
    body += "</fieldset><button>Save</button></form>";
    return page(status, "Answer", body, &s);
}

// All or nothing: the store is called only once every member has passed. The loop follows the
// member table, so form fields with other names are ignored.
Response AdminPages::saveAnswer(const Request& request, const Session& s) {
    auto form = parseForm(request.body);
    std::map<std::string, std::string> answer;
    for (auto& m : answerMembers()) {
        // An unticked box is not sent at all.
        std::string value = m.kind == MemberKind::Switch ? (form[m.name] == "1" ? "1" : "0") : form[m.name];
        std::string why;
        // A number field missing from the form arrives as empty text and is refused here.
        if (!validMemberValue(m, value, why)) {
            Response r = answerPage(s, why + "; nothing was saved.", 400);
            r.note = "admin: answer refused, " + why;
            return r;
        }
        answer[m.name] = value;
    }
    std::string error;
    if (!store_.saveAnswer(answer, error)) {
        Response r = answerPage(s, "Not saved: " + error, 503);
        r.note = "admin: answer not saved";
        return r;
    }
    Response r = redirect("/admin/answer?saved=1");
    r.note = "admin: answer saved";
    return r;
}

// Shows the stored panel page for editing, with the message styled as in answerPage.
Response AdminPages::panelEditor(const Session& s, const std::string& message, int status) {
    PanelPage p;
    std::string error;
    if (!store_.panelPage(p, error))
        return page(503, "Panel page", "<p class=\"msg err\">The store cannot be read: " + escapeHtml(error) + "</p>",
                    &s);
    std::string body;
    if (!message.empty())
        body += "<p class=\"msg" + std::string(status == 200 ? "" : " err") + "\">" + escapeHtml(message) + "</p>";
    body +=
        "<p>The page the game shows in its own-company panel (<a href=\"/app/zentads.php\">see it</a>).</p>"
        "<form method=\"post\" action=\"/admin/panel\">" +
        csrfField(s.csrf) + "<fieldset>" + "<label>Title <input type=\"text\" name=\"title\" value=\"" +
        escapeHtml(p.title) + "\"></label>" + "<label>Text <textarea name=\"text\" rows=\"4\">" + escapeHtml(p.text) +
        "</textarea></label>" + "<label>Link (https://...) <input type=\"text\" name=\"link\" value=\"" +
        escapeHtml(p.link) + "\"></label>" + "<label>Link text <input type=\"text\" name=\"linkText\" value=\"" +
        escapeHtml(p.linkText) + "\"></label>" + "</fieldset><button>Save</button></form>";
    return page(status, "Panel page", body, &s);
}

Response AdminPages::savePanel(const Request& request, const Session& s) {
    auto form = parseForm(request.body);
    PanelPage p{form["title"], form["text"], form["link"], form["linkText"]};
    std::string why;
    // rfind with position 0 tests the prefix only. An empty link fails it, so a link is required.
    if (p.link.rfind("https://", 0) != 0 && p.link.rfind("http://", 0) != 0) why = "the link must start with https://";
    // A text that is too long replaces the link message, so one reason is reported even when both
    // checks fail.
    for (auto* text : {&p.title, &p.text, &p.link, &p.linkText})
        if (text->size() > kLongestText) why = "a text is longer than " + std::to_string(kLongestText) + " characters";
    if (!why.empty()) {
        Response r = panelEditor(s, why + "; nothing was saved.", 400);
        r.note = "admin: panel page refused, " + why;
        return r;
    }
    std::string error;
    if (!store_.savePanelPage(p, error)) {
        // The editor reads the store again, so if that fails too, its own error page is what
        // appears.
        Response r = panelEditor(s, "Not saved: " + error, 503);
        r.note = "admin: panel page not saved";
        return r;
    }
    Response r = redirect("/admin/panel?saved=1");
    r.note = "admin: panel page saved";
    return r;
}

}  // namespace villa_server
