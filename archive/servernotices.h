#pragma once

class QSqlDatabase;

// Sends what the server says besides results (NOTICE, WARNING) on an open PostgreSQL connection
// to the velmora.archive log category, where libpq would print it on standard error.
void routeServerNotices(QSqlDatabase &db);
