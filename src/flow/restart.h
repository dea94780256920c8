// Starting the room over from the master data: the menu's restart and the title's "New game"
// after an escape. The boot scene rebuilds both game tables whenever "CREATETABLE" is missing.
#pragma once

namespace engine {
class World;
}

// Deletes "CREATETABLE" and writes the preference store at once. True when the key is gone on
// disk too; false (logged) when the store is missing or could not be written, in which case
// the old save must not be touched: the key is still gone in memory, so the boot rebuilds it.
bool ForgetSaveGame(engine::World& world);
