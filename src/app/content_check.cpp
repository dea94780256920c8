/*
 * Checks the game's data against itself and gathers each inconsistency as a sentence in the
 * report. The master tables come first, because the pictures in the scenes are checked against
 * their rows. Then the bundles are opened and the scenes are built in a World of their own; a walk
 * over their objects collects names, sprites and shown texts. Those collections are compared last
 * with the pictures, the translations and the windows that rows and scripts open. A problem does
 * not stop the check, except that without the main resource bundle it returns early.
 */
#include "app/content_check.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/translation_check.h"
#include "data/csv_reader.h"
#include "data/main_controller.h"
#include "flow/title.h"
#include "hints/hint_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/scene_loader.h"
#include "platform/text_table.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_style.h"
#include "platform/world.h"
#include "puzzles/base/look_atari.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/room_feedback.h"
#include "scene/stat_picture.h"

namespace {

struct Row {
    std::string name, stat, section, action;
};

// Read as binary, so line ends arrive as they are in the file and importerRows strips the '\r'
// itself. On failure `out` stays untouched; checkContent then goes on with an empty table.
bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The importer's dialect: split at every comma, quotes stripped.
std::vector<std::vector<std::string>> importerRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::string f;
        std::istringstream ls(line);
        while (std::getline(ls, f, ',')) fields.push_back(f);
        // getline gives no field after a final comma: "a,b," would come out as two fields, and
        // this adds the empty third. A blank line stays in the result as a row without fields, so
        // the callers' line numbers keep in step and they report it as too short.
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// Windows the scripts open by name, with the area whose container holds them.
const std::vector<std::pair<std::string, std::string>> kScriptWindows = {
    {"A", "w_a_parasol_box_inputbox"},
    {"A", "w_a_airplane_toys_input_box"},
    {"B", "w_b_desk_input_box"},
    {"B", "w_b_palm_1"},
    {"B", "w_b_wood_box_input_box"},
    {"C", "w_c_bag_input_box"},
    {"C", "w_c_case_input_box"},
    {"C", "w_c_fish_born_input_box"},
    {"C", "w_c_fish_born_box1"},
    {"C", "w_c_in_sea_1"},
    {"C", "w_c_in_sea_2"},
    {"C", "w_c_body_2"},
    {"C", "w_c_note_pc_input_box"},
    {"C", "w_c_sun_grass_input_box"},
    {"D", "w_d_entrance_input_box"},
    {"D", "w_d_shell_input_box"},
    {"D", "w_d_store"},
    {"D", "w_d_fish_object"},
    {"D", "w_d_water_tank"},
    {"E", "w_e_keycase_input_box"},
    {"E", "w_e_tv_stand"},
    {"F", "w_f_wall_object"},
    {"F", "w_f_wall_switch_input_box"},
    {"G", "w_g_bathtub"},
    {"G", "w_g_reheater_input_box"},
    {"G", "w_g_window"},
};

// The symbol pictures the code locks load by address.
std::vector<std::string> symbolAddresses() {
    std::vector<std::string> out;
    // Numbers are padded with zeros to `width`: ("up_st_07_btn_", 1, 5, 2) gives "up_st_07_btn_01"
    // to "up_st_07_btn_05", while width 1 leaves them as they are.
    auto range = [&](const std::string& prefix, int from, int to, int width) {
        for (int i = from; i <= to; ++i) {
            std::string n = std::to_string(i);
            while (static_cast<int>(n.size()) < width) n = "0" + n;
            out.push_back(prefix + n);
        }
    };
    range("up_st_07_btn_", 1, 5, 2);
    range("up_st_12_btn_", 1, 6, 2);
    range("mark_st_14_", 0, 6, 2);
    range("up_st_04_no_", 0, 9, 1);
    range("up_st_11_btn_a_", 1, 6, 2);
    for (const char* l : {"a", "b", "e", "j", "l", "o", "r", "t"}) out.push_back(std::string("up_st_13_btn_") + l);
    range("up_st_06_moji_", 1, 6, 2);
    range("up_st_03_mark_", 1, 6, 1);
    range("up_st_10_light_", 1, 4, 1);
    range("up_st_06_color_", 1, 7, 1);
    return out;
}

const std::vector<std::string> kMusic = {"mainbgm", "mainbgm2"};
// Looked up in the "se" bundle, as kMusic is in "bgm". The last four follow the constants of
// room_feedback; the literal names have to be kept in step by hand.
const std::vector<std::string> kEffects = {"decision28",
                                           "serif_tap",
                                           "keyboard1",
                                           "hako_open",
                                           "hako_open2",
                                           "pura_btn",
                                           "woodlock",
                                           "kinko_open",
                                           "entrance_open",
                                           "airplane",
                                           room_feedback::WINDOW_OPEN_SE,
                                           room_feedback::LOCKED_SE,
                                           room_feedback::NOTHING_SE,
                                           room_feedback::KEY_TURN_SE};

class BundleScenes : public engine::SceneSource {
public:
    explicit BundleScenes(const engine::ResourceBundle& b) : bundle_(b) {}
    std::optional<std::string> sceneText(const std::string& name) const override {
        return bundle_.text("scenes/" + name);
    }

private:
    // Not owned: the bundle must outlive this source and the World that uses it. In checkContent
    // it does, being declared before both and so destroyed after them.
    const engine::ResourceBundle& bundle_;
};

}  // namespace

ContentReport checkContent(const ContentCheckInput& in) {
    ContentReport report;
    auto problem = [&](std::string p) { report.problems.push_back(std::move(p)); };

    // --- master data
    std::string objectText, progressText, hintText;
    if (!readFile(in.masterDir / "OBJECTDATA.csv", objectText)) problem("OBJECTDATA.csv cannot be read");
    if (!readFile(in.masterDir / "PROGRESS.csv", progressText)) problem("PROGRESS.csv cannot be read");
    if (!readFile(in.masterDir / "HINT.csv", hintText)) problem("HINT.csv cannot be read");
    std::map<std::string, Row> rows;
    std::vector<Row> rowList;
    int line = 1;
    for (auto& f : importerRows(objectText)) {
        ++line;
        // Six fields are required, though only f[1] to f[4] are read here. A short row is skipped,
        // so progress steps that name its object are reported as well.
        if (f.size() < 6) {
            problem("OBJECTDATA line " + std::to_string(line) + ": " + std::to_string(f.size()) + " fields, 6 needed");
            continue;
        }
        Row r{f[1], f[2], f[3], f[4]};
        if (rows.count(r.name)) problem("OBJECTDATA line " + std::to_string(line) + ": " + r.name + " twice");
        if (r.section.size() != 1 || r.section[0] < 'A' || r.section[0] > 'G')
            problem("OBJECTDATA " + r.name + ": section \"" + r.section + "\" is no area");
        static const std::set<std::string> actions{"", "Win", "Get", "Use", "Gimmick", "SwitchScreen"};
        if (!actions.count(r.action)) problem("OBJECTDATA " + r.name + ": unknown action \"" + r.action + "\"");
        // Of two rows with the same name the map keeps the later one, while rowList keeps both.
        // The window check at the end walks rowList, so it sees each row with its own section, in
        // table order.
        rows[r.name] = r;
        rowList.push_back(r);
    }
    auto hints = CSVReader::ParseCSV(hintText);
    std::map<std::string, int> held;
    int holding = 0;
    line = 1;
    for (auto& f : importerRows(progressText)) {
        ++line;
        if (f.size() < 5) {
            problem("PROGRESS line " + std::to_string(line) + ": " + std::to_string(f.size()) + " fields, 5 needed");
            continue;
        }
        const std::string& object = f[0];
        if (!rows.count(object)) problem("PROGRESS line " + std::to_string(line) + ": no row " + object);
        int hint = std::atoi(f[4].c_str());
        // The range is tested before hints is indexed. The number in the fifth column is a row
        // index into HINT, whose second field is the text.
        if (hint < 0 || hint >= static_cast<int>(hints.size()) || hints[hint].size() < 2 || hints[hint][1].empty())
            problem("PROGRESS line " + std::to_string(line) + ": hint " + f[4] + " has no text in HINT");
        // The steps are in play order: count what the item box holds along the way.
        if (object.rfind("item_", 0) == 0) {
            // An item is counted once however often it becomes AVAILABLE, and USED counts only for
            // an item that is held. For a AVAILABLE, b AVAILABLE, a USED, c AVAILABLE, holding
            // goes 1, 2, 1, 2 and the maximum stays 2.
            if (f[1] == "AVAILABLE" && !held[object]) {
                held[object] = 1;
                ++holding;
            } else if (f[1] == "USED" && held[object]) {
                held[object] = 0;
                --holding;
            }
            report.maxItemsHeld = std::max(report.maxItemsHeld, holding);
        }
    }
    if (hints.empty() || hints[0].size() < 2) problem("HINT row 0 (nothing left to do) is missing");
    if (report.maxItemsHeld > 12)
        problem("the walkthrough holds " + std::to_string(report.maxItemsHeld) +
                " items at once; the box has 12 slots");

    // --- bundles
    auto resources = engine::ResourceBundle::open(in.assetsDir / "myresources");
    if (!resources) {
        problem(resources.error().message());
        // Symbols, scenes and translations are all read from this bundle, so nothing further could
        // be checked; the problems found so far are still returned.
        return report;
    }
    if (auto corrupt = resources->firstCorruptEntry()) problem(corrupt->message());
    for (auto& [bundle, names] : {std::pair{"bgm", kMusic}, std::pair{"se", kEffects}}) {
        auto b = engine::ResourceBundle::open(in.assetsDir / bundle);
        if (!b) {
            // Only this sound bundle is given up; the loop goes on with the other.
            problem(b.error().message());
            continue;
        }
        if (auto corrupt = b->firstCorruptEntry()) problem(corrupt->message());
        for (auto& n : names)
            if (b->kind(n) != engine::AssetKind::Audio)
                problem(std::string("sound \"") + n + "\" is missing from " + bundle);
    }
    // An entry of another kind under the same address counts as missing too.
    auto picture = [&](const std::string& address) { return resources->kind(address) == engine::AssetKind::Picture; };
    for (auto& a : symbolAddresses())
        if (!picture(a)) problem("symbol picture \"" + a + "\" is missing");

    // --- the texts the player reads: the hints, the code's own, and the scenes' below
    std::vector<ShownText> shown;
    // Each text travels with the place it comes from. The index i is the same number that PROGRESS
    // uses for its hints.
    for (std::size_t i = 0; i < hints.size(); ++i)
        if (hints[i].size() >= 2) shown.push_back({hints[i][1], "HINT row " + std::to_string(i)});
    for (const char* t : engine::CodeText::all()) shown.push_back({t, "the game's code"});
    shown.push_back({MainController::SNSMESSAGE, "the shared message"});

    // --- scenes: build each one as the game would, without running it
    engine::Services services;
    services.scenes = std::make_shared<BundleScenes>(*resources);
    services.printLog = false;
    engine::World world(services);
    // A set, so that a picture used by many objects is looked up once and, if missing, reported
    // once.
    std::set<std::string> sprites;
    // Only the names are looked at after the scenes are built. The pointers must not be followed
    // then, because the trees of scenes other than Game may already be gone.
    std::map<std::string, engine::GameObject*> byName;
    std::function<void(engine::GameObject&)> collect = [&](engine::GameObject& o) {
        // emplace keeps the first object of a name and ignores later ones, which is enough for a
        // test of presence.
        byName.emplace(o.name(), &o);
        for (auto& c : o.components()) {
            const std::string where = "scene object " + o.name();
            if (auto* t = dynamic_cast<engine::Text*>(c.get())) shown.push_back({t->text, where});
            else if (auto* l = dynamic_cast<look_atari*>(c.get())) shown.push_back({l->lookText, where});
            else if (auto* u = dynamic_cast<w_item_use_common*>(c.get())) shown.push_back({u->lookText, where});
            else if (auto* title = dynamic_cast<Title*>(c.get())) shown.push_back({title->ContinueText, where});
            else if (auto* h = dynamic_cast<HintController*>(c.get())) {
                std::string wait = h->WaitText;  // its "{s}" is the table's "{}"
                if (auto at = wait.find("{s}"); at != std::string::npos) wait.replace(at, 3, "{}");
                shown.push_back({wait, where});
            }
        }
        // A second pass over the same components, because a Text matters twice: for its words
        // above and for its style here. In one else-if chain the first match would hide the
        // second.
        for (auto& c : o.components())
            if (auto* img = dynamic_cast<engine::Image*>(c.get()); img && !img->sprite.empty())
                sprites.insert(img->sprite);
            else if (auto* sp = dynamic_cast<StatPicture*>(c.get())) {
                // A misspelt row or picture would leave the room looking unsolved for good.
                if (!rows.count(sp->row))
                    problem("the picture of " + o.name() + " follows \"" + sp->row + "\", no OBJECTDATA row");
                // The Image branch sees only the sprite set when the scene is built, so the
                // picture for the solved state has to be added separately.
                sprites.insert(sp->solvedSprite);
            } else if (auto* t = dynamic_cast<engine::Text*>(c.get()); t && !t->style.empty()) {
                // A style may bring a plate picture of its own; it joins the sprites and is
                // checked with them.
                const engine::TextStyle* style = engine::findTextStyle(t->style);
                if (!style) problem("text style \"" + t->style + "\" of " + o.name() + " is unknown");
                else if (!style->plate.empty()) sprites.insert(style->plate);
            }
        for (auto& k : o.children()) collect(*k);
    };
    // Holding the roots of Game keeps its tree alive after the loop, for the raw pointers `ui` and
    // `hiddens` and for the window checks.
    std::vector<std::shared_ptr<engine::GameObject>> gameRoots;
    for (const char* scene : {"BootScene", "TitleScene", "Game", "EndingScene", "Tutorial", "OptinTutorial",
                              "SaveError", "AppInitBg", "JishaAdsView"}) {
        auto text = services.scenes->sceneText(scene);
        if (!text) {
            problem(std::string("scene \"") + scene + "\" is missing");
            continue;
        }
        engine::SceneLoader loader(world);
        auto built = loader.build(scene, *text);
        // Errors in building are reported, and the roots that did come out are walked all the
        // same, so one broken object does not hide the problems of the rest.
        for (auto& e : built.errors) problem(e.message());
        for (auto& r : built.roots) collect(*r);
        if (std::string(scene) == "Game") gameRoots = built.roots;
    }
    for (auto& s : sprites)
        if (!picture(s)) problem("picture \"" + s + "\" is missing");

    engine::TextTable table;
    for (const std::string& name : resources->names()) {
        // Translation tables are recognised by this prefix alone, so a new one in the bundle is
        // picked up without a change here.
        if (!name.starts_with("text/")) continue;
        if (auto added = table.add(resources->text(name).value_or(""), name); !added) problem(added.error().message());
    }
    // Has to come after the scenes, which add their texts to `shown`, and after the tables are
    // loaded.
    for (auto& p : checkTranslations(table, shown)) problem(p);

    auto findRoot = [&](const std::string& n) -> engine::GameObject* {
        for (auto& r : gameRoots)
            if (r->name() == n) return r.get();
        return nullptr;
    };
    engine::GameObject* ui = findRoot("UI");
    engine::GameObject* hiddens = ui ? ui->find("UpWindow/Hiddens") : nullptr;
    if (!hiddens) problem("Game: UI/UpWindow/Hiddens is missing");
    // The window must be a child of its area's container: area "B" with "w_b_palm_1" is sought in
    // UI/UpWindow/Hiddens/WinB. When Hiddens itself is missing the answer is false each time, so
    // the windows are reported one by one besides the message above.
    auto windowExists = [&](const std::string& area, const std::string& name) {
        engine::GameObject* box = hiddens ? hiddens->findChild("Win" + area) : nullptr;
        return box && box->findChild(name);
    };
    for (auto& r : rowList) {
        // An object may carry the row's name or that name with "w_" in front, and may stand in any
        // of the scenes built above, not just in Game. SwitchScreen rows are allowed to have none.
        bool hasObject = byName.count(r.name) || byName.count("w_" + r.name);
        if (!hasObject && r.action != "SwitchScreen") problem("row " + r.name + " has no scene object");
        // Stricter than the test before: a Win row needs its window in the container of its own
        // section, so one placed under another area is reported although the name exists.
        if (r.action == "Win" && !windowExists(r.section, "w_" + r.name))
            problem("row " + r.name + " opens w_" + r.name + ", which is not in Win" + r.section);
    }
    for (auto& [area, window] : kScriptWindows)
        if (!windowExists(area, window)) problem("window " + window + " (opened by a script) is not in Win" + area);
    return report;
}
