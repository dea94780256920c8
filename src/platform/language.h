// The languages the game is written in, and the one the device asks for.
#pragma once
#include <string>
#include <string_view>

namespace engine {

enum class Language { English, Japanese };

// Japanese for a locale or language tag starting with "ja" ("ja_JP.UTF-8", "ja-JP"),
// English for anything else, an empty or "C" locale included.
Language languageOfLocale(std::string_view locale);

// The locale the device's user chose for messages. On the desktop the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; a platform whose user states a language
// another way (a browser's own setting) answers here.
std::string deviceLocale();

inline Language deviceLanguage() { return languageOfLocale(deviceLocale()); }

class PreferenceStore;

// The preference that keeps the language the player chose in the menu ("en" or "ja").
inline constexpr const char* kLanguagePreference = "LANGUAGE";

// The language to show: the player's choice when one is stored, else the device's. A stored
// value that names no language is logged and left to the device.
Language playerLanguage(const PreferenceStore& prefs, Language device);

// How a language is written in the preference store and on the command line: "en", "ja".
std::string_view languageCode(Language language);
// The language of a code; false for a code that names none.
bool languageFromCode(std::string_view code, Language& out);

}  // namespace engine
