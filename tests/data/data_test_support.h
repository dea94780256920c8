// Shared fixtures of the data store tests: a temporary folder and a log capture.
#pragma once
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace data_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("villa-data-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Records every log entry written while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::setRecorder([this](std::string_view e) {
            std::lock_guard lock(mutex_);
            entries_.emplace_back(e);
        });
    }
    ~LogCapture() { engine::Log::setRecorder(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // Entries that contain `part`.
    size_t count(std::string_view part) const {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(
            entries_.begin(), entries_.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; }));
    }
    bool contains(std::string_view part) const { return count(part) > 0; }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    engine::Log::Recorder previous_;
};

}  // namespace data_test
