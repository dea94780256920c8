// The clear conditions of a code lock: object name -> the stat word it must have, kept in the
// order the lock adds them, because the first failing entry is the one reported.
#pragma once
#include <string>
#include <utility>
#include <vector>

class ClearConditions {
public:
    using Entry = std::pair<std::string, std::string>;

    // Sets the word an object must have; a key already present keeps its place.
    void Add(const std::string& key, const std::string& value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = value;
                return;
            }
        entries_.emplace_back(key, value);
    }

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
};
