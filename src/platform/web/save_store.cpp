#include "platform/web/save_store.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/web/save_sync.h"

namespace {

// clang-format off
EM_JS(int, villa_save_available, (), { return Module['villaSave'] && Module['villaSave'].available ? 1 : 0; });
EM_JS(int, villa_save_committed, (), { return Module['villaSave'].committed() ? 1 : 0; });
EM_JS(void, villa_save_start_write, (), {
    Module['villaSave'].write(function(ok) { Module['_villa_save_written'](ok ? 1 : 0); });
});
EM_JS(char*, villa_save_last_error, (), {
    var text = Module['villaSave'] ? Module['villaSave'].lastError : "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, villa_save_set_writable, (int writable), { Module['villaSave'].setWritable(!!writable); });
// clang-format on

std::string lastError() {
    char* text = villa_save_last_error();
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// The browser's storage as the sync sees it.
class BrowserStorage : public engine::SaveSync::Port {
public:
    bool committed() override { return villa_save_committed() != 0; }

    void write(std::function<void(bool, const std::string&)> done) override {
        writing_ = std::move(done);
        villa_save_start_write();
    }

    void later(double seconds, std::function<void()> again) override {
        timers_.push_back(std::move(again));
        emscripten_set_timeout(&BrowserStorage::due, seconds * 1000.0, this);
    }

    void storageState(bool working, const std::string& error) override {
        if (working) {
            engine::Log::write("save: the browser keeps the save again");
        } else {
            engine::Log::write("save: the browser did not keep the save (" + error +
                               "); the game takes no further step until it does");
        }
        villa_save_set_writable(working ? 1 : 0);
    }

    void written(bool ok) {
        auto done = std::move(writing_);
        writing_ = nullptr;
        if (done) done(ok, ok ? std::string() : lastError());
    }

private:
    static void due(void* self) {
        auto* storage = static_cast<BrowserStorage*>(self);
        // Timers run in the order they were set, one for each entry.
        auto again = std::move(storage->timers_.front());
        storage->timers_.pop_front();
        again();
    }

    std::function<void(bool, const std::string&)> writing_;
    std::deque<std::function<void()>> timers_;
};

struct SaveCopies {
    BrowserStorage storage;
    engine::SaveSync sync{storage};
};

// Lives as long as the page: the folder outlives every launch of the game.
SaveCopies& copies() {
    static SaveCopies* c = new SaveCopies;
    return *c;
}

}  // namespace

extern "C" {
// Called by web/lib/save_store.js when something in the save folder changed.
EMSCRIPTEN_KEEPALIVE void villa_save_changed() {
    if (villa_save_available()) copies().sync.request();
}
// Called by web/lib/save_store.js when a copy was stored (1) or failed (0).
EMSCRIPTEN_KEEPALIVE void villa_save_written(int ok) { copies().storage.written(ok != 0); }
}

namespace engine::web {

bool saveSynced() { return villa_save_available() && copies().sync.synced(); }

void syncSave() { villa_save_changed(); }

}  // namespace engine::web
