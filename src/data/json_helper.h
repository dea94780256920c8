// Lists to JSON array texts and back, through a wrapper object {"Items": [...]}, for any
// element type that nlohmann-json can convert. Failures are logged and give "[]" or an empty list.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

class JsonHelper {
public:
    template <class T>
    static std::string ToJsonFromList(const std::vector<T>& obj) {
        try {
            nlohmann::json wrapper;
            wrapper["Items"] = obj;
            std::string text = wrapper.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            return text.substr(kPrefix.size(), text.size() - kPrefix.size() - 1);
        } catch (const nlohmann::json::exception& e) {
            engine::Log::write(std::string("JsonHelper/ToJsonFromList: （例外）") + e.what());
            return "[]";
        }
    }

    // An empty list unless the text starts with "[".
    template <class T>
    static std::vector<T> ToListFromJson(const std::string& json) {
        if (json.empty() || json.front() != '[') return {};
        try {
            return nlohmann::json::parse(std::string(kPrefix) + json + "}").at("Items").template get<std::vector<T>>();
        } catch (const nlohmann::json::exception& e) {
            engine::Log::write(std::string("JsonHelper/ToListFromJson: （例外）") + e.what());
            return {};
        }
    }

private:
    static constexpr std::string_view kPrefix = "{\"Items\":";
};
