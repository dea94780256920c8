#include "platform/system_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/log.h"
#include "platform/settings.h"

extern char** environ;

namespace engine {

SystemServices::SystemServices(bool headless, std::shared_ptr<Settings> settings, Launcher launcher)
    : headless_(headless), settings_(std::move(settings)), launcher_(std::move(launcher)) {
    if (!launcher_) launcher_ = launchDetached;
}

void SystemServices::present(const std::string& card) const {
    if (presenter_) presenter_(card);
}

void SystemServices::openUrl(const std::string& url) {
    record({"openUrl", url, {}, {}});
    if (headless_) return;
    // xdg-open would read a leading dash as one of its options.
    if (!url.empty() && url.front() == '-') {
        Log::write("openUrl: refused an address that starts with '-'");
        return;
    }
    std::string error;
    if (!launcher_({"xdg-open", url}, error)) Log::write("openUrl: cannot start xdg-open: " + error);
}

void SystemServices::openMail(const std::string& mailtoUrl) {
    record({"openMail", mailtoUrl, {}, {}});
    openUrl(mailtoUrl);
}

void SystemServices::share(const std::string& text, const std::string& url, const std::string& imagePath) {
    record({"share", url, text, imagePath});
    if (headless_) return;
    std::string firstLine = text.substr(0, text.find('\n'));
    Log::write("share sheet: a desktop has none; the text was \"" + firstLine + "\"");
    present("Shared: " + firstLine);
}

bool SystemServices::requestReview() {
    record({"requestReview", {}, {}, {}});
    if (!headless_) {
        Log::write("store review: on a phone the store would now decide whether to ask for a rating");
        present("Thanks for rating!");
    }
    return true;
}

std::string SystemServices::deviceLanguage() const {
    return languageFromLocale(std::getenv("LC_ALL"), std::getenv("LANG"));
}

bool SystemServices::internetReachable() const {
    std::string setting = settings_ ? settings_->get("REACHABILITY") : std::string();
    if (setting == "none") return false;
    if (!setting.empty() && setting != "online")
        Log::write("REACHABILITY \"" + setting + "\" is neither \"none\" nor \"online\"; counting as online");
    return true;
}

std::shared_ptr<SystemServices> makeSystemServices(bool headless, std::shared_ptr<Settings> settings) {
    return std::make_shared<SystemServices>(headless, std::move(settings));
}

bool launchDetached(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "no program named";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        error = std::strerror(rc);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string languageFromLocale(const char* lcAll, const char* lang) {
    const char* locale = (lcAll && *lcAll) ? lcAll : lang;
    if (locale && std::strncmp(locale, "ja", 2) == 0) return "Japanese";
    return "English";
}

}  // namespace engine
