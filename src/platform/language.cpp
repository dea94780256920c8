/*
 * Maps locales and codes to languages and back, and picks the language to show, where a valid
 * stored choice overrides the device's.
 */
#include "platform/language.h"

#include "platform/log.h"
#include "platform/preference_store.h"

namespace engine {

Language languageOfLocale(std::string_view locale) {
    return locale.starts_with("ja") ? Language::Japanese : Language::English;
}

std::string_view languageCode(Language language) { return language == Language::Japanese ? "ja" : "en"; }

// Leaves out untouched when the code is unknown; playerLanguage relies on this to keep the
// device's language it put there first.
bool languageFromCode(std::string_view code, Language& out) {
    if (code == "ja") out = Language::Japanese;
    else if (code == "en") out = Language::English;
    else return false;
    return true;
}

Language playerLanguage(const PreferenceStore& prefs, Language device) {
    if (!prefs.hasKey(kLanguagePreference)) return device;
    const std::string code = prefs.getString(kLanguagePreference);
    Language chosen = device;
    if (!languageFromCode(code, chosen))
        Log::write(std::string(kLanguagePreference) + " \"" + code + "\" names no language; the device's is used");
    return chosen;
}

}  // namespace engine
