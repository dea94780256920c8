// The master-data importer on any text, into a database in memory: it may refuse a text,
// but it never crashes and never leaves half a text behind.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/http_csv_loader.h"
#include "data/records.h"
#include "platform/log.h"
#include "platform/sqlite_database.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Log::setPrinting(false);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::World world{engine::Services{}};
    auto db = std::make_shared<SqliteDatabase>(":memory:");
    db->CreateTable<ObjectDataSource>();
    db->CreateTable<ProgressDataSource>();
    auto* loader = world.createObject("loader")->addComponent<HttpCsvLoader>();
    loader->dbManager = db;
    for (const char* table : {"ObjectDataSource", "ProgressDataSource", "SaveDataSource"}) {
        size_t before = db->Query<ObjectDataSource>("SELECT * FROM ObjectDataSource").size();
        bool kept = loader->ViewCSV(text, table);
        size_t after = db->Query<ObjectDataSource>("SELECT * FROM ObjectDataSource").size();
        if (!kept && after != before) __builtin_trap();
    }
    return 0;
}
