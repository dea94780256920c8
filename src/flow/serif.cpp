/*
 * Builds the dialogue queue for one label. Make reloads the sheet through Init, section finds the
 * row range, and each row in it adds one entry to dialogueLines and its index to nowposLines, so
 * the two queues stay in step. The event comes last, when both are filled. Init leaves color and
 * size alone, so they carry over from one Make to the next.
 */
#include "flow/serif.h"

#include "data/csv_reader.h"
#include "data/main_controller.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/world.h"

namespace {

// A text shorter than the prefix simply compares unequal.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool isEndMarker(const std::string& c) {
    return startsWith(c, "終了") || startsWith(c, "ステージクリア") || startsWith(c, "バッドエンド");
}

// A short row reads as empty cells past its end.
const std::string& cell(const std::vector<std::string>& row, size_t i) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return i < row.size() ? row[i] : empty;
}

}  // namespace

void Serif::Init() {
    // Cleared before loading, so a failed load leaves no old rows: section then returns (0, 0) and
    // Make queues nothing.
    dialogueLines.clear();
    nowposLines.clear();
    cntRow = 0;
    endrowPos = 0;
    res.clear();
    const std::string name = "CSV/" + world().activeSceneName();
    const engine::ResourceBundle* bundle = MainController::myresources(world());
    auto text = bundle ? bundle->text(name) : std::nullopt;
    if (!text) {
        engine::Log::write("Serif: " + name + " を読み込めません。");
        return;
    }
    res = CSVReader::ParseCSV(*text);
}

std::pair<int, int> Serif::section(const std::string& str) const {
    int start = 0, end = 0;
    bool inside = false;
    for (size_t k = 0; k < res.size(); ++k) {
        const std::string& c0 = cell(res[k], 0);
        // Rows before the label are skipped. With "A", "", "終了", "B", "", "終了" in the first
        // column, "B" gives (3, 6). If the label appears again before the end marker, the start
        // moves to the later row.
        if (startsWith(c0, str)) start = static_cast<int>(k);
        else if (!inside) continue;
        // The label row is tested too, so a label that is itself an end marker makes a section of
        // one row.
        if (isEndMarker(c0)) {
            end = static_cast<int>(k) + 1;
            break;
        }
        inside = true;
    }
    if (start == 0 && end == 0) engine::Log::write("CSVに" + str + "が見つかりません");
    return {start, end};
}

void Serif::Make(const std::string& str) {
    Init();
    auto [start, end] = section(str);
    endrowPos = end;
    // An end of 0 means no end marker was found; the loop does not run, but the event is still
    // raised.
    for (int i = start; i <= end - 1; ++i) {
        const auto& row = res[static_cast<size_t>(i)];
        if (row.size() < 10) engine::Log::write("Serif: " + std::to_string(i) + "行目のセルが足りません。");
        // Taken over before the entry is built, so a row's own colour and size already apply to
        // its own text.
        if (!cell(row, 7).empty()) color = cell(row, 7);
        if (!cell(row, 9).empty()) size = cell(row, 9);
        const std::string& c0 = cell(row, 0);
        // Wait commands pass through whole, and a stage-clear row is reduced to the bare marker.
        // All other rows, "終了" and "バッドエンド" included, become rich text from column 6.
        if (startsWith(c0, "wait")) dialogueLines.push_back(c0);
        else if (startsWith(c0, "ステージクリア")) dialogueLines.push_back("ステージクリア");
        else dialogueLines.push_back("<size=" + size + "><color=" + color + ">" + cell(row, 6) + "</color></size>");
        nowposLines.push_back(i);
    }
    if (!MakeCompleteHandler.empty()) MakeCompleteHandler.raise();
}

namespace {
const engine::ClassRegistration<Serif> reg("Serif", "Component", [](auto& c) {
    c.field("color", &Serif::color);
    c.field("size", &Serif::size);
    c.method("Make", &Serif::Make);
});
}  // namespace
