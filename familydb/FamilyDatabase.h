#pragma once

#include "familydb/FamilyTable.h"

#include "engine/include/idapi32.h"

#include <cstdint>
#include <string>

// The connection to the family database: one for the whole program. It is opened once at
// start-up, keeps one shared cursor per table for the table readers, and is closed at the end or
// before the family-tree program is started. Every failure goes to the error log only.

// The state bits of the connection, all cleared whenever the handle holder is created.
enum ConnectionFlag : uint16_t {
    EngineStarted = 1, //!< DbiInitFn succeeded
    DatabaseOpen = 2, //!< DbiOpenDatabase succeeded
    DirectorySet = 4, //!< DbiSetDirectory succeeded
    PrivateDirSet = 8, //!< DbiSetPrivateDir succeeded
};

// Opens the engine, the database in databaseFolder (see DatabaseFolder in the settings) and the
// five tables. True when the connection is (or already was) open, whatever became of the single
// tables.
bool OpenFamilyDatabase(const std::string &databaseFolder);

// Closes the database (and with it every cursor on it) and shuts the engine down. True when the
// engine shut down cleanly, or when nothing was open.
bool CloseFamilyDatabase();

// Copies the database handle (null when the open failed). False when no connection was ever
// opened, or it has been closed since.
bool GetDatabaseHandle(hDBIDb &handle);

// Opens one table of the database by its bare file name. Null on failure, with the engine's
// answer in `result` when one is given.
hDBICur OpenFamilyTable(const std::string &fileName, DBIResult *result = nullptr);

// The table's shared cursor; null while the table is not open.
hDBICur SharedTableCursor(FamilyTable table);

// The engine's answer when the table was last opened (DBIERR_NONE when it is open): tells a
// table over the engine's caps (DBIERR_NOMEMORY) from a missing or damaged one.
DBIResult TableOpenResult(FamilyTable table);

// Closes the table's shared cursor and opens the table again, to read the version now on disk
// after the old one changed underneath. Readers must have closed their clones first. True when
// the table is open again.
bool ReopenFamilyTable(FamilyTable table);

// The connection's state bits (ConnectionFlag) and the database folder of the last open.
uint16_t ConnectionFlags();
const std::string &DatabaseDirectory();
