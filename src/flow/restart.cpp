/*
 * Removes the "CREATETABLE" key, saves, and judges success by whether the preference store still
 * reports unsaved changes.
 */
#include "flow/restart.h"

#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/world.h"

bool ForgetSaveGame(engine::World& world) {
    const auto& prefs = world.services().prefs;
    if (!prefs) {
        engine::Log::write("Menu/Restart: （例外）設定ストアがありません。");
        return false;
    }
    prefs->deleteKey("CREATETABLE");
    prefs->save();
    // Still dirty after save() means the deletion has not been written.
    if (!prefs->dirty()) return true;
    engine::Log::write("Menu/Restart: （例外）設定を保存できないため、テーブルは削除しません。");
    return false;
}
