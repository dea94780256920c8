#include "data/boot_controller.h"

#include <ctime>
#include <system_error>

#include "data/csv_reader.h"
#include "data/http_csv_loader.h"
#include "data/main_controller.h"
#include "data/query_manager.h"
#include "data/records.h"
#include "data/save_error_panel.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/sqlite_database.h"
#include "platform/world.h"

namespace {
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

const char* const kObjectHandler = "BootController.OnObjectImported";
const char* const kProgressHandler = "BootController.OnProgressImported";

// A name for the old save that sorts by the moment it was put aside.
std::string brokenSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return std::string(".broken-") + stamp;
}

}  // namespace

void BootController::Awake() {
    engine::Log::setPrinting(kDebugBuild && world().services().printLog);
    isSyokaiSaveFinish = false;
    auto& prefs = *world().services().prefs;
    std::string created = prefs.getString("CREATETABLE", "NO");
    if (created == "YES") isSyokaikidouString = "NO";
    else if (created == "NO") isSyokaikidouString = "YES";
    mainController = Singleton<MainController>::Instance(world());
    if (!httpcsvloader) {
        if (auto* l = gameObject()->getComponent<HttpCsvLoader>()) httpcsvloader = l->refAs<HttpCsvLoader>();
        else httpcsvloader = gameObject()->addComponent<HttpCsvLoader>()->refAs<HttpCsvLoader>();
    }
    openDatabase();
}

void BootController::openDatabase() {
    httpcsvloader->dbManager.reset();
    db_.reset();  // one connection at a time: the old one lets go of the file first
    db_ = OpenGameDatabase(world().services().dataDir, kBootBusyTimeoutMilliseconds);
    httpcsvloader->dbManager = db_;
}

void BootController::Start() {
    isSavedatasource = isSavedatasourceFinish = false;
    isObjectdatasource = isObjectdatasourceFinish = false;
    isProgressdatasource = isProgressdatasourceFinish = false;
    startRoutine(SaveAttempts(false));
}

engine::Routine BootController::SaveAttempts(bool newGame) {
    SaveFault fault = SaveFault::None;
    for (int attempt = 1; attempt <= kSaveAttempts; ++attempt) {
        if (!newGame && attempt > 1) openDatabase();
        if (newGame && !moveSaveAside()) {
            fault = SaveFault::FolderNotWritable;
        } else {
            newGame = false;
            // The master data waits in the bundle; a first launch needs it before seeding.
            while (!MainController::assetBundleComplete(world())) {
                // A bundle handed to the engine after the boot began is taken at this check.
                if (world().services().resources) MainController::loadResource(world());
                if (MainController::assetBundleComplete(world())) break;
                engine::Log::write("AssetBundle読み込みまだです");
                // Looked at again on the frame the bundle is there, and at least every 0.1 s.
                co_await engine::waitSecondsOrUntil(0.1,
                                                    [this] { return MainController::assetBundleComplete(world()); });
            }
            fault = attemptOnce();
            if (fault == SaveFault::None) co_return;
        }
        // One line an attempt: what went wrong, never what the save holds.
        engine::Log::write("the save game: attempt " + std::to_string(attempt) + " of " +
                           std::to_string(kSaveAttempts) + " failed: " + SaveFaultWords(fault) + " (" +
                           (db_ ? db_->LastFailure().error.cause : std::string()) + ")");
        if (attempt < kSaveAttempts) co_await engine::waitSeconds(kSaveRetrySeconds);
    }
    showSaveError(fault);
}

SaveFault BootController::attemptOnce() {
    const SaveInspection save = InspectSave(*db_);
    if (save.state == SaveInspection::State::Failed) return save.fault;
    auto& prefs = *world().services().prefs;
    // The save is the truth: rows in both tables are a game to keep, whatever the preference
    // file says, unless that file was read and says a new game was asked for (the menu's
    // restart forgets "CREATETABLE" before it drops the tables).
    const bool newGameAsked = prefs.trustworthy() && prefs.getString("CREATETABLE", "NO") != "YES";
    // Half a game is seeded over only when a new game was asked for; otherwise it is kept for
    // the player to decide on, as a damaged save is.
    if (save.state == SaveInspection::State::HalfGone && !newGameAsked) return save.fault;
    if (save.state == SaveInspection::State::Present && !newGameAsked) {
        isSyokaikidouString = "NO";
        keepSave();
        if (!titleRequested_) {
            titleRequested_ = true;
            world().loadScene("TitleScene");
        }
        return SaveFault::None;
    }
    isSyokaikidouString = "YES";
    engine::Log::write("AssetBundle読み込完了");
    if (SetUpDatabase()) return SaveFault::None;
    return SaveFaultOf(db_->LastFailure());
}

void BootController::keepSave() {
    auto& prefs = *world().services().prefs;
    if (prefs.getString("CREATETABLE", "NO") == "YES") return;
    // The preference file was lost or unreadable: what it must say follows from the save.
    engine::Log::write("the preference file did not know the save game; it is written again from the save");
    prefs.setString("CREATETABLE", "YES");
    if (!prefs.hasKey("MUTESETTING")) prefs.setString("MUTESETTING", "OFF");
    // A game under way has shown the first item's tutorial already.
    auto done = db_->Query<ProgressDataSource>("SELECT id FROM ProgressDataSource WHERE isclear = 1 LIMIT 1");
    if (!done.empty() && !prefs.hasKey("THUTORIAL_SYOKAI")) prefs.setInt("THUTORIAL_SYOKAI", 1);
    prefs.save();
}

bool BootController::SetUpDatabase() {
    // One transaction replaces whatever game tables are there, so that a kill at any instant
    // leaves either no committed seed (and "CREATETABLE" still "NO") or a complete one.
    SqliteTransaction tx(*db_);
    // Once a statement has failed the transaction cannot be kept: the rest is not tried, so a
    // save locked elsewhere costs one busy timeout an attempt, not one a statement.
    auto unlessFailed = [&](auto&& work) {
        if (!tx.Failed()) work();
    };
    unlessFailed([&] { db_->DropTable<ObjectDataSource>(); });
    unlessFailed([&] { db_->DropTable<ProgressDataSource>(); });
    unlessFailed([&] {
        db_->CreateTable<ObjectDataSource>();
        engine::Log::write("ObjectDataSource Table 作成");
    });
    unlessFailed([&] {
        db_->CreateTable<ProgressDataSource>();
        engine::Log::write("ProgressDataSource Table 作成");
    });
    unlessFailed([&] { Import("SAVEDATA"); });
    // An import that failed raised nothing, so its handler is still subscribed: it goes now,
    // or the next attempt would import the progress once for every failed one.
    httpcsvloader->ObjectCompleteInsertHandler.remove(kObjectHandler);
    httpcsvloader->ProgressCompleteInsertHandler.remove(kProgressHandler);
    // The master data is in the log once; an attempt after this one says only how it went.
    httpcsvloader->echoText = false;
    bool imported = isObjectdatasource && isProgressdatasource && isSyokaiSaveFinish;
    if (!imported || !tx.Commit()) {
        tx.Rollback();
        engine::Log::write("the save game could not be created");
        isObjectdatasource = isProgressdatasource = isSyokaiSaveFinish = false;
        return false;
    }
    auto& prefs = *world().services().prefs;
    prefs.setString("CREATETABLE", "YES");
    prefs.setString("MUTESETTING", "OFF");
    prefs.save();
    return true;
}

void BootController::Import(const std::string& step) {
    if (step != "SAVEDATA") return;
    const engine::ResourceBundle* bundle = MainController::myresources(world());
    auto text = bundle ? bundle->text("OBJECTDATA") : std::nullopt;
    if (!text) {
        engine::Log::write("master data \"OBJECTDATA\" is missing from myresources");
        return;
    }
    httpcsvloader->ObjectCompleteInsertHandler.add(kObjectHandler, [this] { OnObjectImported(); });
    httpcsvloader->ViewCSV(*text, "ObjectDataSource");
}

void BootController::OnObjectImported() {
    httpcsvloader->ObjectCompleteInsertHandler.remove(kObjectHandler);
    isObjectdatasource = true;
    const engine::ResourceBundle* bundle = MainController::myresources(world());
    auto text = bundle ? bundle->text("PROGRESS") : std::nullopt;
    if (!text) {
        engine::Log::write("master data \"PROGRESS\" is missing from myresources");
        return;
    }
    httpcsvloader->ProgressCompleteInsertHandler.add(kProgressHandler, [this] { OnProgressImported(); });
    httpcsvloader->ViewCSV(*text, "ProgressDataSource");
}

void BootController::OnProgressImported() {
    httpcsvloader->ProgressCompleteInsertHandler.remove(kProgressHandler);
    isProgressdatasource = true;
    SyokaiSave();
}

void BootController::SyokaiSave() {
    engine::Log::write("SyokaiSave");
    isSyokaiSaveFinish = true;
}

void BootController::Update() {
    if (isSyokaikidouString != "YES") return;
    if (isObjectdatasource) {
        isObjectdatasource = false;
        isObjectdatasourceFinish = true;
        engine::Log::write("isObjectdatasource インサート終了");
    }
    if (isProgressdatasource) {
        isProgressdatasource = false;
        isProgressdatasourceFinish = true;
        engine::Log::write("isProgressdatasource インサート終了");
    }
    if (isObjectdatasourceFinish && isProgressdatasourceFinish && isSyokaiSaveFinish && !titleRequested_) {
        isObjectdatasourceFinish = isProgressdatasourceFinish = isSyokaiSaveFinish = false;
        titleRequested_ = true;
        world().loadScene("TitleScene");
    }
}

// ---------------------------------------------------------------- the save-error panel

void BootController::showSaveError(SaveFault fault) {
    shownFault_ = fault;
    engine::Log::write(std::string("the save game cannot be used: ") + SaveFaultWords(fault) +
                       "; the player is asked what to do");
    engine::GameObject* panel = world().instantiateTemplate("SaveError");
    auto* view = panel ? panel->getComponent<SaveErrorPanel>() : nullptr;
    if (!view) {
        engine::Log::write("BootController/showSaveError: （例外）SaveErrorPanelがありません。");
        return;
    }
    view->boot = refAs<BootController>();
    view->Show(fault);
}

void BootController::SaveRetry() {
    shownFault_ = SaveFault::None;
    engine::Log::write("the save game is checked again at the player's word");
    startRoutine(SaveAttempts(false));
}

void BootController::SaveNewGame() {
    shownFault_ = SaveFault::None;
    engine::Log::write("a new game is started at the player's word; the old save is put aside");
    startRoutine(SaveAttempts(true));
}

bool BootController::moveSaveAside() {
    const std::filesystem::path save = db_->Path();
    // The connection lets go of the file before it is renamed.
    httpcsvloader->dbManager.reset();
    db_.reset();
    std::string target = save.string() + brokenSuffix();
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec); ++n)
        target = save.string() + brokenSuffix() + "-" + std::to_string(n);
    bool moved = true;
    // SQLite finds a database's journal files by its name, so they keep the same endings. They
    // go first: a kill halfway must never leave a journal beside a file it does not belong to.
    for (const char* ending : {"-shm", "-wal", ""}) {
        const std::filesystem::path from = save.string() + ending;
        // An empty file holds nothing to keep (SQLite makes one when it opens a new save).
        if (!std::filesystem::exists(from, ec) || std::filesystem::file_size(from, ec) == 0) continue;
        std::filesystem::rename(from, target + ending, ec);
        if (ec) {
            engine::Log::write("BootController/SaveNewGame: （例外）" + from.filename().string() +
                               " cannot be put aside: " + ec.message());
            moved = false;
            break;
        }
        engine::Log::write("BootController/SaveNewGame: " + from.filename().string() + " is kept as " +
                           std::filesystem::path(target + ending).filename().string());
    }
    openDatabase();
    return moved;
}

// ---------------------------------------------------------------- the spreadsheet receivers

void BootController::OnCompleteSaveData(const std::string& text) {
    httpcsvloader->CompleteHandler.remove("BootController.OnCompleteSaveData");
    engine::Log::write(text);
    httpcsvloader->ViewCSV(text, "SaveDataSource");
}

void BootController::OnCompleteObjectData(const std::string& text) {
    httpcsvloader->CompleteHandler.remove("BootController.OnCompleteObjectData");
    engine::Log::write(text);
    httpcsvloader->ViewCSV(text, "ObjectDataSource");
}

void BootController::OnCompleteProgressData(const std::string& text) {
    httpcsvloader->CompleteHandler.remove("BootController.OnCompleteProgressData");
    engine::Log::write(text);
    httpcsvloader->ViewCSV(text, "ProgressDataSource");
}

void BootController::OnCompleteInsert() {
    httpcsvloader->CompleteInsertHandler.remove("BootController.OnCompleteInsert");
    isSavedatasource = true;
    const engine::ResourceBundle* bundle = MainController::myresources(world());
    if (!bundle) return;
    if (auto t = bundle->text("OBJECTDATA")) httpcsvloader->ViewCSV(*t, "ObjectDataSource");
    if (auto t = bundle->text("PROGRESS")) httpcsvloader->ViewCSV(*t, "ProgressDataSource");
}

namespace {
const engine::ClassRegistration<BootController> reg("BootController", "Component", [](auto& c) {
    c.field("httpcsvloader", &BootController::httpcsvloader);
    c.field("csvreader", &BootController::csvreader);
    c.method("SaveRetry", &BootController::SaveRetry);
    c.method("SaveNewGame", &BootController::SaveNewGame);
});
}  // namespace
