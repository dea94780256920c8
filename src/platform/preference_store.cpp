/*
 * Keeps typed preferences in a map and stores them as a JSON file. The constructor loads the file
 * through readWholeFile and decodeFile; if either fails, the reason is logged and the map stays as
 * it was. Setters and deletes call changed() only when the content really differs. The disk is
 * written only by save(), called directly or through flushIfDirty(), which after a failed save
 * waits for the next change before trying again.
 */
#include "platform/preference_store.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/number_chars.h"

namespace engine {
namespace {

using nlohmann::json;
using Values = std::map<std::string, PreferenceValue>;

// File layout: {"format": "villa-preferences", "version": 1,
//               "values": {"KEY": {"type": "int" | "float" | "text", "value": ...}, ...}}
constexpr const char* formatName = "villa-preferences";
constexpr int formatVersion = 1;

Error fault(const std::filesystem::path& file, std::string cause) {
    return {"preference file", file.string(), std::move(cause)};
}

// Nothing, and no error, for a missing file: that is a first launch, not a problem.
Result<std::optional<std::string>> readWholeFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    // Tested before ec, because status() may set ec for a missing file as well.
    if (status.type() == std::filesystem::file_type::not_found) return std::optional<std::string>();
    if (ec) return fault(file, "cannot be examined: " + ec.message());
    if (status.type() != std::filesystem::file_type::regular) return fault(file, "is not a regular file");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file gets through here as empty text and is refused later as invalid JSON.
    if (!in || in.bad()) return fault(file, std::string("cannot be read: ") + std::strerror(errno));
    return std::optional(std::move(text).str());
}

std::optional<PreferenceValue> decodeValue(const std::string& type, const json& v) {
    // The parser stores non-negative integers as unsigned, so they are checked as unsigned first;
    // a huge one read as signed could wrap into the valid range. 3000000000 is above the int
    // maximum and is refused.
    if (type == "int" && v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return PreferenceValue(static_cast<int>(n));
    }
    if (type == "int" && v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return PreferenceValue(static_cast<int>(n));
    }
    // Accepts an integer too, so a float written as 1 still loads; type "int", by contrast,
    // refuses 1.0.
    if (type == "float" && v.is_number()) {
        auto f = static_cast<float>(v.get<double>());
        if (!std::isfinite(f)) return std::nullopt;
        return PreferenceValue(f);
    }
    if (type == "text" && v.is_string()) return PreferenceValue(v.get<std::string>());
    return std::nullopt;
}

Result<Values> decodeFile(const std::filesystem::path& file, const std::string& text) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fault(file, "is corrupt (not valid JSON: torn, truncated or overwritten)");
    // The object test comes first, since value() throws on anything else. A missing key yields
    // null, which matches neither the format name nor the version.
    if (!doc.is_object() || doc.value("format", json()) != formatName) return fault(file, "is not a preference file");
    if (doc.value("version", json()) != formatVersion)
        return fault(file, "is of another format version than this game's");
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return fault(file, "has no \"values\" object");
    Values out;
    for (const auto& [key, entry] : values->items()) {
        std::optional<PreferenceValue> value;
        if (entry.is_object() && entry.contains("value") && entry.value("type", json()).is_string())
            value = decodeValue(entry["type"].get<std::string>(), entry["value"]);
        // One bad entry rejects the whole file, so load() never takes over part of the values.
        if (!value) return fault(file, "has a malformed entry");
        out.emplace(key, std::move(*value));
    }
    return out;
}

// The shortest decimal that reads back as the same float keeps the file readable (0.1, not
// 0.10000000149011612); the check guards the rare value where the detour through double
// would round differently.
double readableFloat(float f) {
    char digits[32];
    auto end = toChars(digits, digits + sizeof digits, f).ptr;
    double d = 0;
    fromChars(digits, end, d);
    return static_cast<float>(d) == f ? d : static_cast<double>(f);
}

std::string encodeFile(const Values& values) {
    struct Encode {
        json operator()(int v) const { return {{"type", "int"}, {"value", v}}; }
        json operator()(float v) const { return {{"type", "float"}, {"value", readableFloat(v)}}; }
        json operator()(const std::string& v) const { return {{"type", "text"}, {"value", v}}; }
    };
    // Starts as an object so that an empty map is written as {} and not as null, which decodeFile
    // would refuse.
    json entries = json::object();
    for (const auto& [key, value] : values) entries[key] = std::visit(Encode{}, value);
    json doc = {{"format", formatName}, {"version", formatVersion}, {"values", std::move(entries)}};
    // With replace, bytes that are not valid UTF-8 become U+FFFD; the default handler would throw.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { load(); }

void PreferenceStore::load() {
    Result<std::optional<std::string>> text = readWholeFile(file_);
    // A missing file counts as a successful load of no values, with loadedFromFile_ false.
    Result<Values> values = text && *text ? decodeFile(file_, **text) : Result<Values>(Values());
    if (text && values) {
        values_ = std::move(*values);
        loadedFromFile_ = text->has_value();
        return;
    }
    const Error& error = text ? values.error() : text.error();
    Log::write("PreferenceStore: " + error.where + " " + error.cause + "; using defaults");
}

// A key stored with another type gives null, so getInt on a float entry returns the default
// although hasKey is true.
template <class T>
const T* PreferenceStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int PreferenceStore::getInt(const std::string& key, int def) const {
    const int* v = find<int>(key);
    return v ? *v : def;
}

float PreferenceStore::getFloat(const std::string& key, float def) const {
    const float* v = find<float>(key);
    return v ? *v : def;
}

std::string PreferenceStore::getString(const std::string& key, std::string def) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : def;
}

void PreferenceStore::changed() {
    dirty_ = true;
    writtenSinceLoad_ = true;
    waitingForChange_ = false;
}

void PreferenceStore::put(const std::string& key, PreferenceValue value) {
    auto it = values_.find(key);
    // The type is part of the comparison, so float 1 over int 1 is a change; an equal value does
    // not cause a write.
    if (it != values_.end() && it->second == value) return;
    values_[key] = std::move(value);
    changed();
}

void PreferenceStore::setInt(const std::string& key, int value) { put(key, value); }

void PreferenceStore::setFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity: the library would write null, and decodeFile would refuse the
    // whole file at the next load.
    if (!std::isfinite(value)) {
        Log::write("PreferenceStore: refused to store a value under \"" + key + "\" (not a finite number)");
        return;
    }
    put(key, value);
}

void PreferenceStore::setString(const std::string& key, std::string value) { put(key, std::move(value)); }

bool PreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::deleteKey(const std::string& key) {
    if (values_.erase(key) != 0) changed();
}

void PreferenceStore::deleteAll() {
    // Asked before clear(), since afterwards the map is always empty.
    if (!values_.empty()) changed();
    values_.clear();
}

// Writes even when nothing is dirty. A failure leaves dirty_ set, so the changes still count as
// unsaved, and sets waitingForChange_, so repeated flushes do not retry and log the same failure
// each time.
void PreferenceStore::save() {
    Result<void> written = writeFileAtomically(file_, encodeFile(values_));
    if (written) {
        dirty_ = false;
        waitingForChange_ = false;
        return;
    }
    Log::write("PreferenceStore: saving " + file_.string() + " failed: " + written.error().message());
    waitingForChange_ = true;
}

void PreferenceStore::flushIfDirty() {
    if (dirty_ && !waitingForChange_) save();
}

}  // namespace engine
