/*
 * Fills the game tables from comma-separated text and downloads such text. ViewCSV finds the
 * table's entry in importTargets, inserts the lines in one transaction and raises that entry's
 * event once it is committed; a handler may start the next import from there, as the boot does
 * from objects to progress. A download touches no table: it ends by raising an event with the
 * body, which a subscriber can pass to ViewCSV.
 */
#include "data/http_csv_loader.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/world.h"

namespace {

// One table that can be filled. The number in fields must equal the placeholders in insert, and
// the text's columns must come in the order of the statement's column list, as values are bound by
// position. completed is a pointer to member, so one constant list serves every loader.
struct ImportTarget {
    std::string_view table;
    const char* insert;
    size_t fields;
    engine::Event<> HttpCsvLoader::*completed;
};

const ImportTarget importTargets[] = {
    {"SaveDataSource",
     "INSERT INTO SaveDataSource (stage,stageclear_flg, hint1_flg, hint2_flg,hint3_flg,answer1_flg,answer2_flg,"
     "shortstory_flg,minigame1_flg,minigame2_flg,minigame3_flg,minigame4_flg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? ,?)",
     12, &HttpCsvLoader::CompleteInsertHandler},
    {"ObjectDataSource",
     "INSERT INTO ObjectDataSource (name_jp,name, stat,section_data,action_data,trigger_data) VALUES (?, ?, ?, ?, ?, ?)",
     6, &HttpCsvLoader::ObjectCompleteInsertHandler},
    {"ProgressDataSource",
     "INSERT INTO ProgressDataSource (object_name,clear_stat, is_hint,isclear,hint_no) VALUES (?, ?, ?,?,?)", 5,
     &HttpCsvLoader::ProgressCompleteInsertHandler},
};

const ImportTarget* findTarget(std::string_view table) {
    for (const auto& t : importTargets)
        if (t.table == table) return &t;
    return nullptr;
}

void logError(const char* operation, const std::string& message) {
    engine::Log::write(std::string("HttpCsvLoader/") + operation + ": （例外）" + message);
}

// Lines end at CR, LF or CR LF; a line end at the very end makes no extra empty line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        // Empty lines in between stay in the list, so an index plus one is the line number in the
        // text. The pieces are views: the text must outlive them.
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// A field of exactly two quotes is an intended text; any other field loses its outer quotes.
std::string_view stripQuotes(std::string_view field) {
    if (field == "\"\"") return field;
    const size_t first = field.find_first_not_of('"');
    // Nothing but quotes, such as one or three of them, becomes an empty text.
    if (first == std::string_view::npos) return {};
    return field.substr(first, field.find_last_not_of('"') - first + 1);
}

// The statement's parameters from one line: its leading fields, NULL for missing ones. The
// texts of the previous line's parameters are written over, which keeps their storage.
void lineParams(std::string_view line, size_t count, SqlParams& params) {
    params.resize(count);
    size_t field = 0, start = 0;
    for (; field < count; ++field) {
        // Every comma parts two fields, also inside quotes. Past the last one, npos minus start is
        // still large enough for substr to run to the line's end.
        const size_t comma = line.find(',', start);
        const std::string_view text = stripQuotes(line.substr(start, comma - start));
        if (auto* kept = std::get_if<std::string>(&params[field])) kept->assign(text);
        else params[field] = std::string(text);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // After the break, field is the last one filled. For "a,b" and five fields it is 1, so 2 to 4
    // become NULL; without this they would keep the previous line's values.
    for (++field; field < count; ++field) params[field] = std::monostate{};
}

size_t fieldCount(std::string_view line) { return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1; }

// Sheet names and document ids travel as query and path parts.
std::string percentEncoded(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, as isalnum must not be given a negative value. A space, 0x20, becomes %20 from its
    // two halves.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace

void HttpCsvLoader::OnDestroy() { dbManager.reset(); }

SqliteDatabase* HttpCsvLoader::database() {
    // A connection set from outside is used as it is: the boot shares its own, so its imports run
    // within the transaction it has open.
    if (!dbManager && gameObject()) dbManager = OpenGameDatabase(world().services().dataDir);
    return dbManager.get();
}

// ---------------------------------------------------------------- import

bool HttpCsvLoader::ViewCSV(const std::string& _text, const std::string& sourcename) {
    if (echoText) engine::Log::write("ViewCSV === " + _text);
    engine::Log::write("sourcename === " + sourcename);
    const ImportTarget* target = findTarget(sourcename);
    if (!target) {
        logError("ViewCSV", "取り込み先のテーブルがありません: " + sourcename);
        return false;
    }
    SqliteDatabase* db = database();
    if (!db) {
        logError("ViewCSV", "データベースに接続していません");
        return false;
    }

    SqliteTransaction tx(*db);
    SqlitePrepared insert(*db, target->insert);
    const auto lines = splitLines(_text);
    SqlParams params;
    // The first line is skipped as a heading, so a text of one line inserts nothing yet can still
    // raise the event. The loop ends at the first failure.
    for (size_t i = 1; i < lines.size() && !tx.Failed(); ++i) {
        const size_t have = fieldCount(lines[i]);
        if (have < target->fields)
            engine::Log::write("HttpCsvLoader/ViewCSV: （例外・通常）" + sourcename + " の " + std::to_string(i + 1) +
                               " 行目は項目が " + std::to_string(have) + " 個です（" + std::to_string(target->fields) +
                               " 個必要）。足りない項目は NULL にします: " + std::string(lines[i]));
        lineParams(lines[i], target->fields, params);
        insert.Execute(params);
    }
    if (!tx.Commit()) {
        logError("ViewCSV", sourcename + " の取り込みを取り消しました");
        return false;
    }
    (this->*(target->completed)).raise();
    return true;
}

// ---------------------------------------------------------------- download

void HttpCsvLoader::CSVLoadStart() {
    data = {};
    download();
}

void HttpCsvLoader::CSVHintLoadStart() { CSVLoadStart(); }

void HttpCsvLoader::CSVLoadRestart() { download(); }

void HttpCsvLoader::download() {
    std::shared_ptr<engine::HttpClient> http = gameObject() ? world().services().http : nullptr;
    if (!http) {
        logError("CSVLoadStart", "通信できません");
        return;
    }
    // Copied, since SHEET_NAME may change before the answer arrives, and the answer is sorted by
    // the sheet that was asked for.
    const std::string sheet = SHEET_NAME;
    const std::string url = spreadsheetHost + "/spreadsheets/d/" + percentEncoded(documentId) +
                            "/gviz/tq?tqx=out:csv&sheet=" + percentEncoded(sheet);
    // The answer may come after this loader is gone, so the callback holds a Ref and checks it
    // instead of keeping a bare pointer.
    auto self = refAs<HttpCsvLoader>();
    http->get(url, kDownloadTimeoutSeconds, [self, sheet](engine::HttpResponse response) {
        if (HttpCsvLoader* loader = self.get()) loader->downloaded(sheet, response);
    });
}

void HttpCsvLoader::downloaded(const std::string& sheet, const engine::HttpResponse& response) {
    // A transport error or a status outside 200 to 299 is only logged: subscribers hear nothing of
    // a failed download.
    if (response.error || response.status < 200 || response.status >= 300) {
        const std::string why = response.error ? response.error->message() : "HTTP " + std::to_string(response.status);
        logError("CSVLoadStart", sheet + " を取得できません: " + why);
        return;
    }
    if (sheet == "HINT") HintCompleteHandler.raise(response.body);
    else CompleteHandler.raise(response.body);
}

namespace {
const engine::ClassRegistration<HttpCsvLoader> reg("HttpCsvLoader", "Component", [](auto& c) {
    c.method("ViewCSV", &HttpCsvLoader::ViewCSV);
    c.method("CSVLoadStart", &HttpCsvLoader::CSVLoadStart);
    c.method("CSVHintLoadStart", &HttpCsvLoader::CSVHintLoadStart);
    c.method("CSVLoadRestart", &HttpCsvLoader::CSVLoadRestart);
    c.field("spreadsheetHost", &HttpCsvLoader::spreadsheetHost);
    c.field("documentId", &HttpCsvLoader::documentId);
});
}  // namespace
