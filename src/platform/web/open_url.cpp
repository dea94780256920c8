/*
 * Passes addresses to the browser and reads its language through two small JavaScript functions.
 * An address goes through the record, the headless check and the scheme check before a tab opens.
 * The language is copied out of the page's buffer and then handed to languageFromLocale.
 */
#include "platform/web/open_url.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/log.h"

namespace engine {

namespace {

// clang-format off
EM_JS(char*, villa_browser_language, (), {
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    var size = lengthBytesUTF8(language) + 1;
    var out = _malloc(size);
    stringToUTF8(language, out, size);
    return out;
});

// "noopener": the new tab gets no handle on this page, and this page none on it.
EM_JS(void, villa_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// clang-format on

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

std::string webDeviceLanguage() {
    char* text = villa_browser_language();
    std::string language = text ? text : "";
    // The JavaScript side allocated the text with _malloc, so it is freed here, once copied.
    std::free(text);
    return language;
}

bool openableInBrowser(const std::string& url) {
    return startsWithNoCase(url, "https://") || startsWithNoCase(url, "http://") || startsWithNoCase(url, "mailto:");
}

WebSystemServices::WebSystemServices(bool headless, std::shared_ptr<Settings> settings)
    : SystemServices(headless, std::move(settings),
                     [](const std::vector<std::string>&, std::string& error) {
                         error = "a browser starts no programs";
                         return false;
                     }),
      headless_(headless) {}

void WebSystemServices::openUrl(const std::string& url) {
    // Recorded before either check, so headless runs and refused addresses leave an entry too.
    record({"openUrl", url, {}, {}});
    if (headless_) return;
    if (!openableInBrowser(url)) {
        Log::write("openUrl: refused an address that is not http, https or mailto");
        return;
    }
    villa_open_tab(url.c_str());
}

std::string WebSystemServices::deviceLanguage() const {
    const std::string language = webDeviceLanguage();
    return languageFromLocale(language.c_str(), nullptr);
}

std::shared_ptr<SystemServices> makeSystemServices(bool headless, std::shared_ptr<Settings> settings) {
    return std::make_shared<WebSystemServices>(headless, std::move(settings));
}

}  // namespace engine
