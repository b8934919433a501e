#pragma once

class QSqlDatabase;
class QSqlError;

// The archive's tables, versioned with PRAGMA user_version. Version 1 is the journal itself
// (sessions, the readings filed into them and the window events between them); version 2 keeps
// per-session counts so that the history lists sessions without reading their readings;
// version 3 marks what of each session the lab server already holds; version 4 names each
// session's station and, for a session that began as a document, the document's file; version
// 5 adds the calibration log, the standardisations and checks of the station's instruments,
// version 6 the register of check tiles and version 7 the product library.
constexpr int ArchiveSchemaVersion = 8;

// The version the file carries; 0 for a new file or one that is not an archive. The error
// stays invalid when it could be read.
int archiveSchemaVersion(QSqlDatabase &db, QSqlError *error);

// True when the file holds tables although it carries no version: a database of another
// program, not a new archive.
bool holdsForeignTables(QSqlDatabase &db, QSqlError *error);

// Brings the file from `from` up to ArchiveSchemaVersion, one step per transaction, so that a
// failure leaves it at the last complete version. A new file gets its station id here.
bool migrateArchiveSchema(QSqlDatabase &db, int from, QSqlError *error);
