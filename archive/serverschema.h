#pragma once

#include <QString>

class QSqlDatabase;

// The archive's tables on the lab server: every station's sessions, readings and events,
// each named by the station's id, the session's id on that station and its sequence, and
// (version 3) every station's calibration log, by the station and the entry's id. The
// version is kept in the table velmora_schema and moved forward one step per transaction, as
// on a station's own file; a newer version than this program knows is left untouched.
constexpr int ServerSchemaVersion = 4;

struct ServerSchemaState
{
    // 0: no archive on the server yet.
    int version = 0;
    // Why the server's archive cannot be used; empty when it can.
    QString problem;
};

// Reads the version without writing anything.
ServerSchemaState inspectServerSchema(QSqlDatabase &db);

// Creates or migrates the schema; empty on success, else why not. Stations that start
// together take turns under an advisory lock, and a newer schema is refused before anything
// is written.
QString prepareServerSchema(QSqlDatabase &db);
