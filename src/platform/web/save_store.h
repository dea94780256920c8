// The save game in the browser: its folder is filled from IndexedDB before the game starts
// (web/lib/save_store.js) and copied back after every committed step, one copy at a time.
#pragma once

namespace engine::web {

// Whether every step committed so far is in the browser's storage.
bool saveSynced();
// Asks for a copy now, for a page about to be hidden or closed.
void syncSave();

}  // namespace engine::web
