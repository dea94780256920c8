// Reading what clients send: forms, query strings, cookies, keep-alive, and the log's escapes.
#include <gtest/gtest.h>

#include "villa-server/http_message.h"
#include "villa-server/request_log.h"

using namespace villa_server;

TEST(HttpMessage, FormsAndQueriesDecodeAsBrowsersEncodeThem) {
    const struct {
        const char* text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"a=1&b=x+y", {{"a", "1"}, {"b", "x y"}}},
        {"link=https%3A%2F%2Fa.example%2F%3Fq%3D1", {{"link", "https://a.example/?q=1"}}},
        {"a=1&a=2", {{"a", "1"}}},  // the first of a name wins
        {"bare&=v&&c=", {{"bare", ""}, {"", "v"}, {"c", ""}}},
        {"p=100%&q=%4&r=%zz", {{"p", "100%"}, {"q", "%4"}, {"r", "%zz"}}},  // broken escapes stay as sent
        {"lang=Japanese&os=android", {{"lang", "Japanese"}, {"os", "android"}}},
        {"", {}},
    };
    for (auto& c : cases) EXPECT_EQ(parseForm(c.text), c.expected) << c.text;
    EXPECT_EQ(percentDecode("/app/a%20b+c", false), "/app/a b+c") << "a plus in a path is a plus";
}

TEST(HttpMessage, CookiesAreFoundByTheirExactName) {
    const std::string header = "other_villa_session=no; villa_session=abc; villa_login=def ";
    EXPECT_EQ(cookieValue(header, "villa_session"), "abc");
    EXPECT_EQ(cookieValue(header, "villa_login"), "def");
    EXPECT_EQ(cookieValue(header, "missing"), "");
    EXPECT_EQ(cookieValue("", "villa_session"), "");
}

TEST(HttpMessage, KeepAliveFollowsTheVersionAndTheConnectionHeader) {
    const struct {
        const char* head;
        bool keep;
    } cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
    };
    for (auto& c : cases) {
        Request r;
        ASSERT_EQ(parseHead(c.head, Limits{}, r).state, HeadState::Complete) << c.head;
        EXPECT_EQ(r.keepAlive(), c.keep) << c.head;
    }
}

TEST(HttpMessage, AHeadIsCompleteOnlyWithItsBlankLineAndCountsItsBody) {
    Request r;
    EXPECT_EQ(parseHead("GET /x HTTP/1.1\r\nHost: a", Limits{}, r).state, HeadState::Incomplete);
    auto head = parseHead("POST /x?y=1 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcEXTRA", Limits{}, r);
    ASSERT_EQ(head.state, HeadState::Complete);
    EXPECT_EQ(head.headLength, 43u);
    EXPECT_EQ(head.bodyLength, 3u);
    EXPECT_EQ(r.path, "/x");
    EXPECT_EQ(r.query, "y=1");
    EXPECT_EQ(r.header("content-length"), "3");
}

TEST(RequestLog, EscapesEveryByteThatCouldForgeOrColourALine) {
    const struct {
        std::string raw, logged;
    } cases[] = {
        {"/plain?a=1&b=2", "/plain?a=1&b=2"},
        {"/x\r\n127.0.0.1 \"GET /admin\" 200", "/x\\x0d\\x0a127.0.0.1 \\x22GET /admin\\x22 200"},
        {"\x1b[31mred\x7f", "\\x1b[31mred\\x7f"},
        {"back\\slash", "back\\x5cslash"},
        {"\xe6\x97\xa5", "\\xe6\\x97\\xa5"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (auto& c : cases) EXPECT_EQ(escapeForLog(c.raw), c.logged) << c.logged;
    EXPECT_EQ(escapeForLog(std::string(5000, 'a'), 10), "aaaaaaaaaa...");
}
