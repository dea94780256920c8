#include "data/boot_controller.h"

#include "data/csv_reader.h"
#include "data/http_csv_loader.h"
#include "data/query_manager.h"
#include "data/main_controller.h"
#include "data/records.h"
#include "data/singleton.h"
#include "data/sqlite_database.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/world.h"

namespace {
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif
}  // namespace

void BootController::Awake() {
    engine::Log::setPrinting(kDebugBuild && world().services().printLog);
    isSyokaiSaveFinish = false;
    db_ = OpenGameDatabase(world().services().dataDir);
    auto& prefs = *world().services().prefs;
    std::string created = prefs.getString("CREATETABLE", "NO");
    if (created == "YES") isSyokaikidouString = "NO";
    else if (created == "NO") isSyokaikidouString = "YES";
    // A save whose tables are gone (the file was removed) cannot be played: seed it again.
    if (isSyokaikidouString == "NO" && !tablesPresent()) {
        engine::Log::write("the game tables are missing; the save game is created again");
        isSyokaikidouString = "YES";
    }
    mainController = Singleton<MainController>::Instance();
    if (!httpcsvloader) {
        if (auto* l = gameObject()->getComponent<HttpCsvLoader>()) httpcsvloader = l->refAs<HttpCsvLoader>();
        else httpcsvloader = gameObject()->addComponent<HttpCsvLoader>()->refAs<HttpCsvLoader>();
    }
    httpcsvloader->dbManager = db_;
}

bool BootController::tablesPresent() {
    auto rows = db_->Query<ObjectDataSource>(
        "SELECT count(*) AS id FROM sqlite_master WHERE type = 'table' AND name IN (?, ?)",
        std::string(ObjectDataSource::TableName), std::string(ProgressDataSource::TableName));
    return !rows.empty() && rows.front().id == 2;
}

void BootController::Start() {
    isSavedatasource = isSavedatasourceFinish = false;
    isObjectdatasource = isObjectdatasourceFinish = false;
    isProgressdatasource = isProgressdatasourceFinish = false;
    if (isSyokaikidouString == "YES") startRoutine(BundleWait());
    else if (isSyokaikidouString == "NO") world().loadScene("TitleScene");
}

engine::Routine BootController::BundleWait() {
    while (true) {
        if (MainController::assetBundleComplete()) {
            engine::Log::write("AssetBundle読み込完了");
            if (SetUpDatabase()) co_return;
            // Nothing was kept: try the whole set-up again in a moment.
            co_await engine::waitSeconds(1.0);
            continue;
        }
        engine::Log::write("AssetBundle読み込みまだです");
        // Looked at again on the frame the bundle is there, and at least every 0.1 s.
        co_await engine::waitSecondsOrUntil(0.1, [] { return MainController::assetBundleComplete(); });
    }
}

bool BootController::SetUpDatabase() {
    // One transaction replaces whatever game tables are there, so that a kill at any instant
    // leaves either no committed seed (and "CREATETABLE" still "NO") or a complete one.
    SqliteTransaction tx(*db_);
    db_->DropTable<ObjectDataSource>();
    db_->DropTable<ProgressDataSource>();
    db_->CreateTable<ObjectDataSource>();
    engine::Log::write("ObjectDataSource Table 作成");
    db_->CreateTable<ProgressDataSource>();
    engine::Log::write("ProgressDataSource Table 作成");
    Import("SAVEDATA");
    bool imported = isObjectdatasource && isProgressdatasource && isSyokaiSaveFinish;
    if (!imported || !tx.Commit()) {
        tx.Rollback();
        engine::Log::write("the save game could not be created; trying again");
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
    const engine::ResourceBundle* bundle = MainController::myresources();
    auto text = bundle ? bundle->text("OBJECTDATA") : std::nullopt;
    if (!text) {
        engine::Log::write("master data \"OBJECTDATA\" is missing from myresources");
        return;
    }
    httpcsvloader->ObjectCompleteInsertHandler.add("BootController.OnObjectImported", [this] { OnObjectImported(); });
    httpcsvloader->ViewCSV(*text, "ObjectDataSource");
}

void BootController::OnObjectImported() {
    httpcsvloader->ObjectCompleteInsertHandler.remove("BootController.OnObjectImported");
    isObjectdatasource = true;
    const engine::ResourceBundle* bundle = MainController::myresources();
    auto text = bundle ? bundle->text("PROGRESS") : std::nullopt;
    if (!text) {
        engine::Log::write("master data \"PROGRESS\" is missing from myresources");
        return;
    }
    httpcsvloader->ProgressCompleteInsertHandler.add("BootController.OnProgressImported",
                                                      [this] { OnProgressImported(); });
    httpcsvloader->ViewCSV(*text, "ProgressDataSource");
}

void BootController::OnProgressImported() {
    httpcsvloader->ProgressCompleteInsertHandler.remove("BootController.OnProgressImported");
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
    const engine::ResourceBundle* bundle = MainController::myresources();
    if (!bundle) return;
    if (auto t = bundle->text("OBJECTDATA")) httpcsvloader->ViewCSV(*t, "ObjectDataSource");
    if (auto t = bundle->text("PROGRESS")) httpcsvloader->ViewCSV(*t, "ProgressDataSource");
}

namespace {
const engine::ClassRegistration<BootController> reg("BootController", "Component", [](auto& c) {
    c.field("httpcsvloader", &BootController::httpcsvloader);
    c.field("csvreader", &BootController::csvreader);
});
}  // namespace
