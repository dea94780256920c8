#include "platform/system_services.h"

#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "platform/settings.h"
#include "platform/text_table.h"

namespace engine {
namespace {
// The stand-in sheets' words, in English; the player reads them in the chosen language.
const CodeText kNewMail("New mail");
const CodeText kMailTo("To: {}");
const CodeText kSend("Send");
const CodeText kCancel("Cancel");
const CodeText kShare("Share");
const CodeText kShared("Shared: {}");
const CodeText kEnjoying("Enjoying the game?");
const CodeText kTapAStar("Tap a star to rate it in the store.");
const CodeText kThanksForRating("Thanks for rating!");
const CodeText kNotNow("Not now");
}  // namespace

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
    if (!sheetPresenter_) return openUrl(mailtoUrl);
    const std::string address = mailtoUrl.substr(0, mailtoUrl.find('?'));
    SheetRequest sheet{kNewMail, kMailTo.with(address.substr(address.find(':') + 1)), {}, {}};
    sheet.choices.push_back({"MailSend", kSend, [this, mailtoUrl] {
                                 Log::write("mail: handed to the mail program");
                                 openUrl(mailtoUrl);
                             }});
    sheet.choices.push_back({"MailCancel", kCancel, [this] { record({"mailCancelled", {}, {}, {}}); }});
    sheetPresenter_(std::move(sheet));
}

void SystemServices::share(const std::string& text, const std::string& url, const std::string& imagePath) {
    record({"share", url, text, imagePath});
    const std::string firstLine = text.substr(0, text.find('\n'));
    auto shared = [this, firstLine] {
        if (headless_) return;
        Log::write("share sheet: a desktop has none; the text was \"" + firstLine + "\"");
        present(kShared.with(firstLine));
    };
    if (!sheetPresenter_) return shared();
    auto send = [this, shared, text, url, imagePath] {
        record({"shareSent", url, text, imagePath});
        Log::write("share sheet: sent, with the picture " + (imagePath.empty() ? std::string("(none)") : imagePath));
        shared();
    };
    // The picture shown is the game's own picture of the shared file's name ("icon.png": "icon").
    std::string picture = imagePath.substr(imagePath.find_last_of('/') + 1);
    picture = picture.substr(0, picture.rfind('.'));
    SheetRequest sheet{kShare, firstLine, picture, {}};
    sheet.choices.push_back({"ShareSend", kSend, send});
    sheet.choices.push_back({"ShareCancel", kCancel, [this] { record({"shareCancelled", {}, {}, {}}); }});
    sheetPresenter_(std::move(sheet));
}

bool SystemServices::requestReview() {
    record({"requestReview", {}, {}, {}});
    if (!sheetPresenter_) return true;
    SheetRequest sheet{kEnjoying, kTapAStar, {}, {}};
    for (int stars = 1; stars <= 5; ++stars)
        sheet.choices.push_back({"Star" + std::to_string(stars), std::to_string(stars) + "\u2605", [this, stars] {
                                     record({"rate", {}, std::to_string(stars), {}});
                                     Log::write("store review: rated " + std::to_string(stars) + " of 5");
                                     present(kThanksForRating);
                                 }});
    sheet.choices.push_back({"ReviewNotNow", kNotNow, [this] {
                                 record({"reviewDismissed", {}, {}, {}});
                                 Log::write("store review: not now");
                             }});
    sheetPresenter_(std::move(sheet));
    return true;
}

std::string SystemServices::deviceLanguage() const {
    return languageFromLocale(std::getenv("LC_ALL"), std::getenv("LANG"));
}

bool SystemServices::internetReachable() const {
    std::string setting = settings_ ? settings_->get("REACHABILITY") : std::string();
    if (setting == "none") return false;
    if (setting == "online") return true;
    if (!setting.empty())
        Log::write("REACHABILITY \"" + setting + "\" is neither \"none\" nor \"online\"; counting as online");
    return setting.empty() ? lastReached_ != 0 : true;
}

std::string languageFromLocale(const char* lcAll, const char* lang) {
    const char* locale = (lcAll && *lcAll) ? lcAll : lang;
    if (locale && std::strncmp(locale, "ja", 2) == 0) return "Japanese";
    return "English";
}

}  // namespace engine
