// store.h -- the score table in a database: SQLite in a file, or
// PostgreSQL through libpq. Several server processes may share one
// PostgreSQL database; they keep nothing of their own.
//
// A Store lives from store_open to store_close and may be used by several
// threads at once. Every call returns false with *why when the database
// failed; "not there" is a found flag, not a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum {
    STORE_SCHEMA_VERSION = 1,
};

// one row of the table
struct Entry {
    int64_t id;
    std::string name;
    int32_t score, level, start_level, steps, rescued, phase, lives;
    float autopilot_share;
    int32_t autopilot;  // 1: marked as played by the autopilot
    int32_t revision;   // the simulation revision it was replayed with
    std::string result_line;
    std::string created;  // UTC, "2027-01-01T12:00:00Z"
    int64_t rank;  // in its own list (revision, autopilot), from 1
};

struct Store;

// where: a file path, or a postgresql:// (or postgres://) URL. Creates the
// schema, or migrates an older one, before it returns.
Store *store_open(const std::string &where, std::string *why);
void store_close(Store *store);

// stores e (all but id, created and rank) with its recording, unless a
// recording with the same digest is there: then *e becomes that entry and
// *existing is set. Either way e gets its id, date and rank.
bool store_add(Store *store, Entry *e, const std::string &recording, const std::string &digest, bool *existing,
               std::string *why);
bool store_get(Store *store, int64_t id, Entry *e, bool *found, std::string *why);
// the entry of the recording with this digest
bool store_find(Store *store, const std::string &digest, Entry *e, bool *found, std::string *why);
bool store_recording(Store *store, int64_t id, std::string *text, bool *found, std::string *why);
// one list, best first (ties: the earlier entry first), and its length
bool store_list(Store *store, int32_t revision, int32_t autopilot, int64_t limit, int64_t offset,
                std::vector<Entry> *out, int64_t *total, std::string *why);
bool store_remove(Store *store, int64_t id, bool *found, std::string *why);
// a round trip to the database
bool store_ping(Store *store, std::string *why);

// the SHA-256 of the bytes, in hex
std::string digest_hex(const std::string &bytes);
