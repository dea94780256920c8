// The operating system's outward services: the browser, the mail app, the share sheet, the
// store's review prompt, the device language and whether the internet can be reached.
//
// Every request is recorded, so tests (and a curious player) can see what the game asked for.
// Desktop builds hand addresses to xdg-open as a single argument, never through a shell;
// headless builds only record. There is no share sheet, store or mail sheet here, so the
// stand-ins show sheets of their own through the sheet presenter the game installs, and behave
// as the phone's would: the rating sheet asks (stars, "Not now") and thanks only for a rating;
// the share sheet shows the text and picture and shares on "Send"; the mail sheet shows the
// address and hands the mail to the mail program on "Send". Without a sheet presenter a share
// and a mail go ahead at once (with a short card for the share on a desktop) and a review
// request shows nothing.
//
// Reachability: the setting "REACHABILITY" ("none" or "online") decides; without it, the last
// outcome the game noted (its install report reached the network or not); before any, the
// internet counts as reachable and the requests that follow report their own failures.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Settings;

struct SystemRequest {
    std::string kind;    // "openUrl", "openMail", "share", "requestReview"
    std::string target;  // the address (openUrl, openMail, share)
    std::string text;    // the shared text
    std::string image;   // the shared picture's file
};

// One sheet of a stand-in: a choice is a button named `name` (for scripts) showing `label`.
struct SheetChoice {
    std::string name;
    std::string label;
    std::function<void()> chosen;
};
struct SheetRequest {
    std::string title;
    std::string body;
    std::string picture;  // a picture name of the game's bundle; empty: none
    std::vector<SheetChoice> choices;
};

class SystemServices {
public:
    // Starts a program with these arguments (argv[0] is the program); false and `error` on failure.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;
    // Shows a short card to the player.
    using Presenter = std::function<void(const std::string& card)>;
    // Shows a sheet until one of its choices is tapped.
    using SheetPresenter = std::function<void(SheetRequest request)>;

    // An empty launcher means the real one (launchDetached).
    SystemServices(bool headless, std::shared_ptr<Settings> settings, Launcher launcher = {});
    virtual ~SystemServices() = default;

    virtual void openUrl(const std::string& url);
    virtual void openMail(const std::string& mailtoUrl);
    virtual void share(const std::string& text, const std::string& url, const std::string& imagePath);
    // Whether a review flow was started; the store alone decides whether it shows anything.
    virtual bool requestReview();
    // The engine's language name: "Japanese" or "English".
    virtual std::string deviceLanguage() const;
    virtual bool internetReachable() const;
    // What the game last learnt of the network (its install report was answered or not).
    void noteReachability(bool reached) { lastReached_ = reached ? 1 : 0; }

    const std::vector<SystemRequest>& requests() const { return requests_; }
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void setSheetPresenter(SheetPresenter presenter) { sheetPresenter_ = std::move(presenter); }

protected:
    void record(SystemRequest r) { requests_.push_back(std::move(r)); }
    void present(const std::string& card) const;

private:
    bool headless_;
    std::shared_ptr<Settings> settings_;
    Launcher launcher_;
    Presenter presenter_;
    SheetPresenter sheetPresenter_;
    std::vector<SystemRequest> requests_;
    int lastReached_ = -1;  // -1: nothing learnt yet
};

// The platform's services: the desktop's (platform/desktop) or the browser's (platform/web).
std::shared_ptr<SystemServices> makeSystemServices(bool headless, std::shared_ptr<Settings> settings);

// Starts a program directly (no shell), each argument passed as it is, without waiting for it;
// the child is reaped in the background.
bool launchDetached(const std::vector<std::string>& argv, std::string& error);

// The language name for a locale such as "ja_JP.UTF-8": LC_ALL wins over LANG when set.
std::string languageFromLocale(const char* lcAll, const char* lang);

}  // namespace engine
