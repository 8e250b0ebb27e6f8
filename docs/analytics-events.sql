-- The table the game's analytics events go into, for ClickHouse (18.16 or later).
--
-- The game posts JSON lines, one event a line, straight to ClickHouse's HTTP interface:
--   http://HOST:8123/?query=INSERT%20INTO%20events%20FORMAT%20JSONEachRow
-- A batch that was stored but not acknowledged (a lost answer, a killed game) is sent again, so
-- the same event may arrive more than once. ReplacingMergeTree keyed by the event id keeps one
-- row per id once its parts are merged; count with FINAL (or after OPTIMIZE ... FINAL) to count
-- every event exactly once:
--   SELECT name, count() FROM events FINAL GROUP BY name ORDER BY name;
CREATE TABLE IF NOT EXISTS events
(
    id String,         -- install-session-seq, unique per event
    install String,    -- 16 hex digits, made once per install
    session UInt32,    -- the install's run, from 1
    seq UInt64,        -- the event's counter within its session, from 1
    name String,       -- PLAY_Light, WIN_Candy, ADS_INTER_SHOWED, ...
    time Float64,      -- seconds since 1970-01-01 UTC, on the device's clock
    version String,    -- the game's version
    platform String,   -- linux, android, ...
    day Date MATERIALIZED toDate(toDateTime(toUInt32(time)))
)
ENGINE = ReplacingMergeTree()
PARTITION BY toYYYYMM(day)
ORDER BY id;
