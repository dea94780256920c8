// What the boot finds in the save game, and what a failure to read or write it means for the
// player. Only a check that ran and found no game tables makes a first launch; a check that
// failed is a failure, never a reason to replace the save.
#pragma once
#include <string>

#include "platform/sqlite_database.h"

// Why the save cannot be used, in the words the player reads.
enum class SaveFault {
    None,
    Unreadable,         // "The save game cannot be read"
    DiskFull,           // "The disk is full"
    FolderNotWritable,  // "The save folder cannot be written"
    InUse,              // held by another program past the busy timeout
};

SaveFault SaveFaultOf(const SqliteFailure& failure);
// The fault in plain words; empty for None.
const char* SaveFaultWords(SaveFault fault);

struct SaveInspection {
    enum class State {
        Present,   // both game tables are there and hold rows
        Missing,   // the check ran and found no rows to keep: nothing there, or empty tables
        Failed,    // the check could not run, or found a damaged save
        HalfGone,  // one table holds rows and the other is gone: a restart cut short, or damage
    };
    State state = State::Failed;
    SaveFault fault = SaveFault::None;
    engine::Error error;  // for the log: SQLite's failure, or what is damaged
};

SaveInspection InspectSave(SqliteDatabase& db);
