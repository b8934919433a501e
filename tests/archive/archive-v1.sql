-- An archive as the first released schema left it: two sessions, one ended cleanly with
-- plain, standard and sample readings and a change of reference, one left open by an
-- instance that is gone. Frozen: never edit it to follow a later schema.
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE sessions ( id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL, host TEXT NOT NULL, started_at INTEGER NOT NULL, ended_at INTEGER, clean_end INTEGER NOT NULL DEFAULT 0, model TEXT, serial TEXT, angle TEXT, unit TEXT);
CREATE INDEX sessions_open ON sessions (owner) WHERE ended_at IS NULL;
CREATE TABLE readings ( session_id INTEGER NOT NULL, seq INTEGER NOT NULL, table_kind INTEGER NOT NULL, origin INTEGER NOT NULL, mode INTEGER, name TEXT, measured_at TEXT, angle TEXT, temperature INTEGER, gloss INTEGER, verdict INTEGER NOT NULL, reference_gloss INTEGER, tolerance INTEGER, source INTEGER NOT NULL, filed_at INTEGER NOT NULL, PRIMARY KEY (session_id, seq)) WITHOUT ROWID;
CREATE TABLE events ( session_id INTEGER NOT NULL, seq INTEGER NOT NULL, kind INTEGER NOT NULL, table_kind INTEGER, row_index INTEGER, column_index INTEGER, text TEXT, state BLOB, at INTEGER NOT NULL, PRIMARY KEY (session_id, seq)) WITHOUT ROWID;
INSERT INTO meta VALUES ('station', '7c1c3a52-6f0e-4d8e-9a51-0d6f2b8e4c11');
INSERT INTO sessions VALUES (1, '2f4e8d3c-1b7a-4c55-8e2d-9a0b1c2d3e4f', 'lab-pc-1', 1715936580000, 1715936700000, 1, 'VG-60', 'VM2024001', '60°', 'Gs');
INSERT INTO sessions VALUES (2, '2f4e8d3c-1b7a-4c55-8e2d-9a0b1c2d3e4f', 'lab-pc-1', 1715936800000, NULL, 0, 'VG-60', 'VM2024001', '60°', 'Gs');
INSERT INTO readings VALUES (1, 1, 0, 0, 0, 'Gloss0000', '2024/05/17 09:03:07', '60°', 25, 862, 0, NULL, NULL, 0, 1715936587000);
INSERT INTO readings VALUES (1, 2, 0, 0, 1, 'Std0000', '2024/05/17 09:03:15', '60°', 25, 862, 0, NULL, NULL, 0, 1715936595000);
INSERT INTO readings VALUES (1, 3, 1, 0, 2, 'Sample0000', '2024/05/17 09:03:30', '60°', 26, 864, 1, 862, 2, 0, 1715936610000);
INSERT INTO readings VALUES (1, 4, 1, 0, 2, 'Sample0001', '2024/05/17 09:03:41', '60°', 26, 870, 2, 862, 2, 0, 1715936621000);
INSERT INTO events VALUES (1, 5, 1, 0, 0, -1, '', NULL, 1715936630000);
INSERT INTO readings VALUES (1, 6, 1, 0, 2, 'Sample0000', '2024/05/17 09:04:02', '60°', 26, 861, 1, 862, 2, 1, 1715936642000);
INSERT INTO readings VALUES (2, 1, 0, 0, 0, 'Gloss0000', '2024/05/17 09:06:40', '60°', 24, 800, 0, NULL, NULL, 0, 1715936801000);
PRAGMA user_version = 1;
