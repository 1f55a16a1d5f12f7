-- Merges the catalogue attached as "part" (another run's, a shard's) into the main one, which
-- must be a catalogue of the same layout (PRAGMA user_version 2). A drawing that both hold (the
-- same SHA-256) takes the part's rows, and so does a file that both hold (the same path); the
-- files of one drawing in several parts are all kept, its copies. The full-text index follows the
-- texts by itself.
--
--   cp part-1.sqlite catalog.sqlite
--   for part in part-2.sqlite part-3.sqlite; do
--     sqlite3 catalog.sqlite "ATTACH '$part' AS part" ".read scripts/merge_catalog.sql"
--   done
BEGIN IMMEDIATE;
DELETE FROM texts WHERE sha256 IN (SELECT sha256 FROM part.drawings);
INSERT OR REPLACE INTO drawings SELECT * FROM part.drawings;
INSERT OR REPLACE INTO files SELECT * FROM part.files;
INSERT INTO texts (sha256, kind, value) SELECT sha256, kind, value FROM part.texts ORDER BY id;
COMMIT;
