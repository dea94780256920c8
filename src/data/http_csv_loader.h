// The master-data importer: turns a CSV text into the rows of a game table and signals
// completion; it also downloads a sheet of the master-data spreadsheet as CSV.
//
// The importer's dialect is deliberately simple: the first line is a header, every other line
// is split at each comma, and quotes around a field are stripped. The master data writes a
// comma inside a text as "@" instead.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/sqlite_database.h"

namespace engine {
struct HttpResponse;
}

class HttpCsvLoader : public engine::Component {
public:
    using OnCompleteDelegate = engine::Event<const std::string&>::Handler;
    using OnHintCompleteDelegate = engine::Event<const std::string&>::Handler;
    using OnCompleteInsertDelegate = engine::Event<>::Handler;
    using OnObjectCompleteInsertDelegate = engine::Event<>::Handler;
    using OnProgressCompleteInsertDelegate = engine::Event<>::Handler;

    // The sheet the download asks for.
    inline static std::string SHEET_NAME = "STAGE1";
    static constexpr double kDownloadTimeoutSeconds = 30;

    // A sheet other than "HINT" was downloaded; the argument is its text.
    engine::Event<const std::string&> CompleteHandler;
    // The sheet "HINT" was downloaded.
    engine::Event<const std::string&> HintCompleteHandler;
    // An import into "SaveDataSource", "ObjectDataSource" or "ProgressDataSource" was kept.
    engine::Event<> CompleteInsertHandler;
    engine::Event<> ObjectCompleteInsertHandler;
    engine::Event<> ProgressCompleteInsertHandler;

    // A text buffer cleared when a download starts.
    std::array<std::string, 100> data;

    // Where the spreadsheet lives (set in the scene).
    std::string spreadsheetHost = "https://spreadsheets.example.com";
    std::string documentId = "villa-master-data";

    // The connection the import writes through. The boot controller hands over its own, so
    // that the import joins the transaction it has open; without one, the game database of
    // the data folder is opened on first use.
    std::shared_ptr<SqliteDatabase> dbManager;
    // Whether an import writes the text it was given to the log. A set-up that is tried again
    // turns it off, so that the retries do not repeat the master data in the log each time.
    bool echoText = true;

    void OnDestroy() override;

    // Imports `_text` into the table named `sourcename` in one transaction: all rows or none.
    // Raises the table's completion event when the rows are kept and returns whether they were.
    // Any other name imports nothing and raises nothing.
    bool ViewCSV(const std::string& _text, const std::string& sourcename);

    // Clear `data` and download the sheet `SHEET_NAME`.
    void CSVLoadStart();
    void CSVHintLoadStart();
    // Downloads the sheet again, keeping `data`.
    void CSVLoadRestart();

private:
    SqliteDatabase* database();
    void download();
    void downloaded(const std::string& sheet, const engine::HttpResponse& response);
};
