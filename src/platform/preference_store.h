// The game's persistent key-value store: typed values (integer, float, text) kept in memory
// and in one JSON file. Setters only mark the store dirty; the engine flushes it at the end of
// every frame, and `save` writes at once. Main-thread only.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

using PreferenceValue = std::variant<int, float, std::string>;

class PreferenceStore {
public:
    // Loads the file. A missing file is a first launch; a file that cannot be read or parsed
    // is logged once and read as empty, and the next save replaces it.
    explicit PreferenceStore(std::filesystem::path file);

    // A key stored with another type reads as the default: the type is the one last written.
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0) const;
    std::string getString(const std::string& key, std::string def = "") const;

    void setInt(const std::string& key, int value);
    // A value that is not a finite number is refused with a log entry; the key keeps its value.
    void setFloat(const std::string& key, float value);
    // Texts are UTF-8; a malformed sequence is written to the file as U+FFFD.
    void setString(const std::string& key, std::string value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes the whole store now, atomically. A failure is logged; the store stays dirty.
    void save();
    bool dirty() const { return dirty_; }
    // Saves when something changed. After a failed save it waits for the next change (or an
    // explicit save) before trying again, so a full disk does not log every frame.
    void flushIfDirty();

    const std::filesystem::path& file() const { return file_; }
    // Whether the values came from a file that was there and could be read, or were written
    // by this run since. A store that started from defaults (no file, an empty or damaged one,
    // one of a newer format) and has not been written knows nothing of the save game.
    bool trustworthy() const { return loadedFromFile_ || writtenSinceLoad_; }

private:
    void load();
    void put(const std::string& key, PreferenceValue value);
    void changed();
    template <class T>
    const T* find(const std::string& key) const;

    std::filesystem::path file_;
    std::map<std::string, PreferenceValue> values_;
    bool dirty_ = false;
    bool waitingForChange_ = false;
    bool loadedFromFile_ = false;
    bool writtenSinceLoad_ = false;
};

}  // namespace engine
