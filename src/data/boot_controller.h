// The boot scene: decides whether this is the first launch, creates and seeds the game
// database on a first launch, and then enters the title scene.
#pragma once
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

class SqliteDatabase;
class HttpCsvLoader;
class CSVReader;
class QueryManager;
class MainController;

class BootController : public engine::Component {
public:
    std::string isSyokaikidouString;  // "YES" on a first launch, "NO" otherwise
    bool isSavedatasource = false;
    bool isSavedatasourceFinish = false;
    bool isObjectdatasource = false;
    bool isObjectdatasourceFinish = false;
    bool isProgressdatasource = false;
    bool isProgressdatasourceFinish = false;
    bool isSyokaiSaveFinish = false;

    engine::Ref<QueryManager> querymanager;
    engine::Ref<HttpCsvLoader> httpcsvloader;
    engine::Ref<CSVReader> csvreader;
    MainController* mainController = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Receivers for master data downloaded from the spreadsheet service (not used by the
    // first launch, which reads the bundle).
    void OnCompleteSaveData(const std::string& text);
    void OnCompleteObjectData(const std::string& text);
    void OnCompleteProgressData(const std::string& text);
    void OnCompleteInsert();

private:
    engine::Routine BundleWait();
    // Drops, creates and seeds both tables in one transaction; true once it is committed.
    bool SetUpDatabase();
    void Import(const std::string& step);
    void OnObjectImported();
    void OnProgressImported();
    void SyokaiSave();
    bool tablesPresent();

    std::shared_ptr<SqliteDatabase> db_;
    bool titleRequested_ = false;
};
