// The boot scene: decides from the save game itself whether this is the first launch,
// creates and seeds the game database on a first launch, and then enters the title scene.
// A save that cannot be read or written is tried a few times; then the player is told what
// is wrong and chooses: try again, or start a new game (the old file is kept aside).
#pragma once
#include <memory>
#include <string>

#include "data/save_state.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class SqliteDatabase;
class HttpCsvLoader;
class CSVReader;
class QueryManager;
class MainController;

class BootController : public engine::Component {
public:
    // Checks of the save before the player is asked; one second apart.
    static constexpr int kSaveAttempts = 3;
    static constexpr double kSaveRetrySeconds = 1.0;
    // The boot waits this long for a lock held elsewhere: its attempts are the patience.
    static constexpr int kBootBusyTimeoutMilliseconds = 1000;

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

    // The answers of the save-error panel: check the save again, or put it aside and seed a
    // new one.
    void SaveRetry();
    void SaveNewGame();
    SaveFault shownFault() const { return shownFault_; }

    // Receivers for master data downloaded from the spreadsheet service (not used by the
    // first launch, which reads the bundle).
    void OnCompleteSaveData(const std::string& text);
    void OnCompleteObjectData(const std::string& text);
    void OnCompleteProgressData(const std::string& text);
    void OnCompleteInsert();

private:
    // Checks the save, seeds it where there is nothing to keep, and enters the title; after
    // the last failed attempt, shows the panel. A new game moves the old file aside first.
    engine::Routine SaveAttempts(bool newGame);
    // One attempt: the fault that stopped it, or None once the title is on its way.
    SaveFault attemptOnce();
    engine::Routine BundleWait();
    // Drops, creates and seeds both tables in one transaction; true once it is committed.
    bool SetUpDatabase();
    void Import(const std::string& step);
    void OnObjectImported();
    void OnProgressImported();
    void SyokaiSave();
    void openDatabase();
    void keepSave();
    void showSaveError(SaveFault fault);
    // Renames the save and its journal files to "villa.db.broken-<date>..."; false (logged)
    // when the folder does not allow it.
    bool moveSaveAside();

    std::shared_ptr<SqliteDatabase> db_;
    bool titleRequested_ = false;
    SaveFault shownFault_ = SaveFault::None;
};
