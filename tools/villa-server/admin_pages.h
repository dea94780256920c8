// The admin pages under "/admin": a login with the password whose hash is in the server's
// config, then the installs chart, the answer's switches and limits, and the panel page.
// The session lives in an HttpOnly, SameSite=Strict cookie; every form that changes anything
// carries the session's CSRF token, and a change without both is refused.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "villa-server/http_message.h"
#include "villa-server/report_store.h"

namespace villa_server {

class AdminPages {
public:
    using Now = std::function<int64_t()>;  // seconds since 1970

    AdminPages(ReportStore& store, std::string passwordHash, Now now);
    Response handle(const Request& request);

    static constexpr const char* kSessionCookie = "villa_session";
    static constexpr const char* kLoginCookie = "villa_login";

private:
    struct Session {
        std::string csrf;
        int64_t expires = 0;
        int64_t created = 0;
    };
    // The session of the request's cookie, if it is known and not expired.
    bool session(const Request& request, Session& out);
    std::string newSession(Session& out);
    void endSession(const Request& request);

    Response loginPage(const Request& request, const std::string& message, int status);
    Response login(const Request& request);
    Response dashboard(const Request& request, const Session& s);
    Response answerPage(const Session& s, const std::string& message, int status);
    Response saveAnswer(const Request& request, const Session& s);
    Response panelEditor(const Session& s, const std::string& message, int status);
    Response savePanel(const Request& request, const Session& s);
    Response page(int status, const std::string& title, const std::string& body, const Session* s);

    ReportStore& store_;
    std::string passwordHash_;
    Now now_;
    std::mutex mutex_;
    std::map<std::string, Session> sessions_;  // by token
};

}  // namespace villa_server
