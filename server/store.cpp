// The score table on SQLite or PostgreSQL: the same schema and the same SQL
// ($1, $2 ... numbered in order of first use, which both engines read).
#include "server/store.h"

#include <libpq-fe.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

enum StoreKind { KIND_SQLITE, KIND_POSTGRES };

// One bound value: text when is_text is set, otherwise real when is_real is set, otherwise number.
// run_sqlite and run_pg test the flags in that order.
struct Param {
    int is_text;
    int64_t number;
    double real;
    int is_real;
    std::string text;
};

Param int_param(int64_t v) { return Param{0, v, 0.0, 0, std::string()}; }
Param real_param(double v) { return Param{0, 0, v, 1, std::string()}; }
Param text_param(const std::string &s) { return Param{1, 0, 0.0, 0, s}; }

// Rows of columns, with values as text from both engines; a NULL becomes an empty string.
typedef std::vector<std::vector<std::string>> Rows;

}  // namespace

// one connection of either engine; used by one call at a time
struct Link {
    // One of the two is set, by the store's kind; both are null when the link is closed.
    sqlite3 *lite;
    PGconn *pg;
};

struct Store {
    int kind;
    std::string where;  // the file, or the URL
    // a pool of connections: SQLite in WAL mode reads on several at once
    // and takes writers in turn; PostgreSQL does both
    std::vector<Link> idle;
    // connections in the pool, idle, in use or being opened; at most POOL_SIZE, guarded by
    // pool_mutex
    size_t open_count;
    std::mutex pool_mutex;
    // notified when a connection comes back or when a failed opening frees its place
    std::condition_variable pool_free;
    // SQLite takes one writer at a time; ours queue here rather than in
    // SQLite's busy wait, which sleeps up to 100 ms between tries
    std::mutex write_mutex;
    // submissions waiting for their commit (store_add), and whether one of
    // their threads is writing
    std::mutex batch_mutex;
    std::condition_variable batch_done;
    // First come, first written. The pointers lead to objects on the stacks of the waiting
    // threads, which stay there until done is set.
    std::deque<struct PendingAdd *> pending;
    bool writer_busy = false;
};

namespace {

enum { POOL_SIZE = 8, SQLITE_BUSY_MS = 10000 };

// one database connection for the length of a call
struct Conn {
    // Filled by acquire and handed back by release; it has no destructor to do so.
    Store *store;
    Link link;
};

void close_link(Link *l) {
    // SQLite may leave a handle even when opening failed, and it has to be closed too, so
    // open_link calls this on its error paths.
    if (l->lite) sqlite3_close(l->lite);
    if (l->pg) PQfinish(l->pg);
    *l = Link{nullptr, nullptr};
}

// a new connection, or false with *why
bool open_link(Store *s, Link *l, std::string *why) {
    *l = Link{nullptr, nullptr};
    if (s->kind == KIND_POSTGRES) {
        l->pg = PQconnectdb(s->where.c_str());
        return true;  // checked (and remade) when taken
    }
    // NOMUTEX leaves out SQLite's own lock per connection; the pool gives a connection to one call
    // at a time, and that takes its place.
    int rc = sqlite3_open_v2(s->where.c_str(), &l->lite,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        *why = "cannot open the database " + s->where + ": " + (l->lite ? sqlite3_errmsg(l->lite) : "out of memory");
        close_link(l);
        return false;
    }
    // Waits up to 10 seconds for a lock held elsewhere, by another process for example, instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(l->lite, SQLITE_BUSY_MS);
    // every answered submission is on disk before its answer goes out
    char *err = nullptr;
    if (sqlite3_exec(l->lite, "PRAGMA synchronous=FULL", nullptr, nullptr, &err) != SQLITE_OK) {
        *why = "the database " + s->where + ": " + (err ? err : "PRAGMA synchronous failed");
        sqlite3_free(err);
        close_link(l);
        return false;
    }
    return true;
}

// Takes an idle connection or opens a new one. After true the caller owes one release; after false
// it must not call release, because the place or the connection has already been given back here.
bool acquire(Store *s, Conn *c, std::string *why) {
    c->store = s;
    c->link = Link{nullptr, nullptr};
    std::unique_lock<std::mutex> hold(s->pool_mutex);
    // With a pool of 8, a ninth call at the same moment sleeps here until one of the others is
    // done.
    s->pool_free.wait(hold, [s] { return !s->idle.empty() || s->open_count < POOL_SIZE; });
    if (!s->idle.empty()) {
        c->link = s->idle.back();
        s->idle.pop_back();
    } else {
        // Counted before the lock is let go, so that two threads cannot both take the last place.
        // The opening itself runs unlocked, because a connect can be slow and other calls should
        // not wait for it.
        s->open_count++;
        hold.unlock();
        bool ok = open_link(s, &c->link, why);
        hold.lock();
        if (!ok) {
            // Nothing was opened, so the place is free again; a waiting call is woken to try for
            // itself.
            s->open_count--;
            s->pool_free.notify_one();
            return false;
        }
    }
    hold.unlock();
    if (s->kind == KIND_SQLITE) return true;
    // a connection lost since (the database restarted) is made again
    if (PQstatus(c->link.pg) != CONNECTION_OK) PQreset(c->link.pg);
    if (PQstatus(c->link.pg) != CONNECTION_OK) {
        *why = std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(c->link.pg);
        while (!why->empty() && why->back() == '\n') why->pop_back();
        // The broken connection goes back to the pool, not to PQfinish: open_count still includes
        // it, and the next call that takes it tries PQreset again.
        std::lock_guard<std::mutex> again(s->pool_mutex);
        s->idle.push_back(c->link);
        s->pool_free.notify_one();
        return false;
    }
    return true;
}

void release(Conn *c) {
    Store *s = c->store;
    std::lock_guard<std::mutex> hold(s->pool_mutex);
    s->idle.push_back(c->link);
    s->pool_free.notify_one();
}

bool run_sqlite(sqlite3 *db, const char *sql, const std::vector<Param> &params, Rows *rows, std::string *why) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        *why = std::string("SQLite: ") + sqlite3_errmsg(db);
        return false;
    }
    // Bind positions count from 1, so params[0] goes to $1. SQLITE_TRANSIENT has SQLite copy the
    // text at once.
    for (size_t i = 0; i < params.size(); i++) {
        const Param &p = params[i];
        int k = (int)i + 1;
        if (p.is_text)
            sqlite3_bind_text(st, k, p.text.data(), (int)p.text.size(), SQLITE_TRANSIENT);
        else if (p.is_real)
            sqlite3_bind_double(st, k, p.real);
        else
            sqlite3_bind_int64(st, k, p.number);
    }
    int rc;
    // Steps on to SQLITE_DONE even when the caller wants no rows, so that the statement runs to
    // its end.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!rows) continue;
        std::vector<std::string> row;
        int n = sqlite3_column_count(st);
        for (int k = 0; k < n; k++) {
            // sqlite3_column_text comes before sqlite3_column_bytes, so the length is that of the
            // text form whatever the column holds. Numbers arrive as text too, and read_entry
            // turns them back.
            const unsigned char *t = sqlite3_column_text(st, k);
            row.emplace_back(t ? (const char *)t : "", (size_t)sqlite3_column_bytes(st, k));
        }
        rows->push_back(std::move(row));
    }
    bool ok = rc == SQLITE_DONE;
    // The message is read before finalize, because a further call on the connection may replace
    // it.
    if (!ok) *why = std::string("SQLite: ") + sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

bool run_pg(PGconn *db, const char *sql, const std::vector<Param> &params, Rows *rows, std::string *why) {
    // values points into texts, so texts gets its full size at the start and must not grow until
    // PQexecParams has returned.
    std::vector<std::string> texts(params.size());
    std::vector<const char *> values(params.size());
    for (size_t i = 0; i < params.size(); i++) {
        const Param &p = params[i];
        if (p.is_text) {
            texts[i] = p.text;
        } else if (p.is_real) {
            char buf[64];
            // Nine significant digits are enough to give a 32-bit float back exactly, and the
            // column is a PostgreSQL REAL, which is one.
            snprintf(buf, sizeof buf, "%.9g", p.real);
            texts[i] = buf;
        } else {
            texts[i] = std::to_string(p.number);
        }
        values[i] = texts[i].c_str();
    }
    // No parameter types are passed, so the server infers them from the statement. The last 0 asks
    // for results as text, the form that Rows holds.
    PGresult *r = PQexecParams(db, sql, (int)params.size(), nullptr, values.data(), nullptr, nullptr, 0);
    ExecStatusType status = PQresultStatus(r);
    bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok) {
        *why = std::string("PostgreSQL: ") + PQresultErrorMessage(r);
        while (!why->empty() && why->back() == '\n') why->pop_back();
    } else if (rows && status == PGRES_TUPLES_OK) {
        int n = PQntuples(r), m = PQnfields(r);
        for (int i = 0; i < n; i++) {
            std::vector<std::string> row;
            for (int k = 0; k < m; k++) row.emplace_back(PQgetvalue(r, i, k), (size_t)PQgetlength(r, i, k));
            rows->push_back(std::move(row));
        }
    }
    // A failed result has to be freed as well, and not before its message and values have been
    // copied.
    PQclear(r);
    return ok;
}

// Runs one statement on whichever engine the store has. rows may be null when the result does not
// matter; otherwise rows are appended to it.
bool run(Conn *c, const char *sql, const std::vector<Param> &params, Rows *rows, std::string *why) {
    if (c->store->kind == KIND_SQLITE) return run_sqlite(c->link.lite, sql, params, rows, why);
    return run_pg(c->link.pg, sql, params, rows, why);
}

// a transaction that is rolled back unless committed
struct Transaction {
    Conn *c;
    bool open;
};

// Sets both fields of t, also on failure, so end_transaction may follow a begin that returned
// false and then does nothing.
bool begin(Conn *c, Transaction *t, std::string *why) {
    t->c = c;
    // SQLite: take the write lock at once, so two writers never deadlock on an upgrade
    t->open = run(c, c->store->kind == KIND_SQLITE ? "BEGIN IMMEDIATE" : "BEGIN", {}, nullptr, why);
    return t->open;
}

bool commit(Transaction *t, std::string *why) {
    // Cleared first, so that a later end_transaction does not roll back a second time. A failed
    // COMMIT can leave the transaction open, and the ROLLBACK keeps it from going back to the pool
    // with the connection.
    t->open = false;
    if (run(t->c, "COMMIT", {}, nullptr, why)) return true;
    std::string ignored;
    run(t->c, "ROLLBACK", {}, nullptr, &ignored);
    return false;
}

// Called on success and failure alike; after a commit there is nothing left for it to do. The
// error of the rollback is dropped, so the caller's *why keeps the first cause.
void end_transaction(Transaction *t) {
    if (!t->open) return;
    std::string ignored;
    run(t->c, "ROLLBACK", {}, nullptr, &ignored);
    t->open = false;
}

// the schema's steps: step k brings version k-1 to k
const char *const SCHEMA_STEPS_SQLITE[] = {
    "CREATE TABLE entries ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL, start_level INTEGER NOT NULL,"
    " steps INTEGER NOT NULL, rescued INTEGER NOT NULL, phase INTEGER NOT NULL, lives INTEGER NOT NULL,"
    " autopilot_share REAL NOT NULL, autopilot INTEGER NOT NULL, revision INTEGER NOT NULL,"
    " result_line TEXT NOT NULL, created TEXT NOT NULL, digest TEXT NOT NULL UNIQUE, recording TEXT NOT NULL);"
    "CREATE INDEX entries_by_rank ON entries (revision, autopilot, score DESC, id);",
};
// Differs from the SQLite list in the type of id. The index has the order of the ranking: equal
// revision and autopilot, then score from the top, then id, so lists and ranks can be read from
// it.
const char *const SCHEMA_STEPS_POSTGRES[] = {
    "CREATE TABLE entries ("
    " id BIGSERIAL PRIMARY KEY,"
    " name TEXT NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL, start_level INTEGER NOT NULL,"
    " steps INTEGER NOT NULL, rescued INTEGER NOT NULL, phase INTEGER NOT NULL, lives INTEGER NOT NULL,"
    " autopilot_share REAL NOT NULL, autopilot INTEGER NOT NULL, revision INTEGER NOT NULL,"
    " result_line TEXT NOT NULL, created TEXT NOT NULL, digest TEXT NOT NULL UNIQUE, recording TEXT NOT NULL);"
    "CREATE INDEX entries_by_rank ON entries (revision, autopilot, score DESC, id);",
};
// migrate runs its index up to STORE_SCHEMA_VERSION, so a list with fewer steps would be read past
// its end.
static_assert(sizeof SCHEMA_STEPS_SQLITE / sizeof SCHEMA_STEPS_SQLITE[0] == STORE_SCHEMA_VERSION, "a step per version");
static_assert(sizeof SCHEMA_STEPS_POSTGRES / sizeof SCHEMA_STEPS_POSTGRES[0] == STORE_SCHEMA_VERSION,
              "a step per version");

// several SQL statements in one string (no parameters)
bool run_script(Conn *c, const char *sql, std::string *why) {
    // A schema step holds several statements. run would not do: sqlite3_prepare_v2 compiles the
    // first one and leaves the rest, and PQexecParams refuses more than one.
    if (c->store->kind == KIND_SQLITE) {
        char *err = nullptr;
        if (sqlite3_exec(c->link.lite, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
        *why = std::string("SQLite: ") + (err ? err : "error");
        sqlite3_free(err);
        return false;
    }
    PGresult *r = PQexec(c->link.pg, sql);
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) *why = std::string("PostgreSQL: ") + PQresultErrorMessage(r);
    PQclear(r);
    return ok;
}

// Brings the schema up to date in one transaction. A step that fails rolls back the earlier ones
// with it, and the database keeps the version it had.
bool migrate(Store *s, std::string *why) {
    Conn c;
    if (!acquire(s, &c, why)) return false;
    Transaction t;
    bool ok = begin(&c, &t, why);
    // servers starting together on one PostgreSQL database take turns
    if (ok && s->kind == KIND_POSTGRES) ok = run(&c, "SELECT pg_advisory_xact_lock(7415029)", {}, nullptr, why);
    ok = ok && run(&c, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {}, nullptr, why);
    Rows rows;
    ok = ok && run(&c, "SELECT version FROM schema_version", {}, &rows, why);
    int version = 0;
    // A new database has no row yet and counts as version 0; one from a newer server is refused
    // before a step is run.
    if (ok && !rows.empty()) version = atoi(rows[0][0].c_str());
    if (ok && version > STORE_SCHEMA_VERSION) {
        *why = "the database has schema version " + std::to_string(version) + "; this server knows versions up to " +
               std::to_string(STORE_SCHEMA_VERSION);
        ok = false;
    }
    const char *const *steps = s->kind == KIND_SQLITE ? SCHEMA_STEPS_SQLITE : SCHEMA_STEPS_POSTGRES;
    // steps[v] leads from version v to v + 1: a new database starts at steps[0], one that is up to
    // date runs none.
    for (int v = version; ok && v < STORE_SCHEMA_VERSION; v++) ok = run_script(&c, steps[v], why);
    if (ok && version < STORE_SCHEMA_VERSION) {
        // Delete and insert leave exactly one row, whether the table was empty or held an older
        // version.
        ok = run(&c, "DELETE FROM schema_version", {}, nullptr, why) &&
             run(&c, "INSERT INTO schema_version (version) VALUES ($1)", {int_param(STORE_SCHEMA_VERSION)}, nullptr,
                 why);
    }
    ok = ok && commit(&t, why);
    end_transaction(&t);
    release(&c);
    return ok;
}

// The order is what read_entry counts on, from row[0] for id to row[13] for created. digest and
// recording are left out, so a list does not load the text of its games.
const char ENTRY_COLUMNS[] =
    "id, name, score, level, start_level, steps, rescued, phase, lives, autopilot_share, autopilot, revision, "
    "result_line, created";

void read_entry(const std::vector<std::string> &row, Entry *e) {
    e->id = atoll(row[0].c_str());
    e->name = row[1];
    e->score = atoi(row[2].c_str());
    e->level = atoi(row[3].c_str());
    e->start_level = atoi(row[4].c_str());
    e->steps = atoi(row[5].c_str());
    e->rescued = atoi(row[6].c_str());
    e->phase = atoi(row[7].c_str());
    e->lives = atoi(row[8].c_str());
    e->autopilot_share = strtof(row[9].c_str(), nullptr);
    e->autopilot = atoi(row[10].c_str());
    e->revision = atoi(row[11].c_str());
    e->result_line = row[12];
    e->created = row[13];
    // The rank is not a column: rank_of counts it for a single entry, store_list works it out from
    // the position.
    e->rank = 0;
}

// Counts the entries ahead and adds one. Among equal scores the lower id is ahead: with 900 (id
// 3), 700 (id 5) and 700 (id 8), entry 8 has two before it and rank 3. This must agree with the
// ORDER BY in store_list.
bool rank_of(Conn *c, Entry *e, std::string *why) {
    Rows rows;
    if (!run(c,
             "SELECT count(*) FROM entries WHERE revision = $1 AND autopilot = $2 AND "
             "(score > $3 OR (score = $3 AND id < $4))",
             {int_param(e->revision), int_param(e->autopilot), int_param(e->score), int_param(e->id)}, &rows, why))
        return false;
    e->rank = (rows.empty() ? 0 : atoll(rows[0][0].c_str())) + 1;
    return true;
}

std::string now_utc(void) {
    time_t t = time(nullptr);
    struct tm tm;
    // gmtime_r fills a struct of the caller's, so threads storing at once do not share one. The
    // text has a fixed width of 20 characters and sorts by time.
    gmtime_r(&t, &tm);
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool is_postgres_url(const std::string &w) {
    return w.rfind("postgresql://", 0) == 0 || w.rfind("postgres://", 0) == 0;
}

}  // namespace

// SHA-256 gives 32 bytes, hence 64 lower-case digits. The high half of a byte comes first: 0xa7
// becomes "a7". The digest column is UNIQUE, so this text decides whether two recordings are the
// same game.
std::string digest_hex(const std::string &bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr);
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < n; i++) {
        out += HEX[md[i] >> 4];
        out += HEX[md[i] & 15];
    }
    return out;
}

Store *store_open(const std::string &where, std::string *why) {
    // SQLite's count of its memory takes one lock for every allocation of every thread
    static std::once_flag configured;
    // sqlite3_config has an effect only before SQLite is initialized, so it runs ahead of the
    // first connection, and once for the process.
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    Store *s = new Store();
    s->open_count = 0;
    s->where = where;
    s->kind = is_postgres_url(where) ? KIND_POSTGRES : KIND_SQLITE;
    if (s->kind == KIND_SQLITE) {
        // WAL is the file's own setting: set once, kept by every connection
        Conn c;
        Rows rows;
        bool ok = acquire(s, &c, why);
        if (ok) {
            ok = run(&c, "PRAGMA journal_mode=WAL", {}, &rows, why);
            release(&c);
        }
        if (ok && (rows.empty() || rows[0][0] != "wal")) {
            *why = "the database " + where + " cannot be put in WAL mode";
            ok = false;
        }
        if (!ok) {
            store_close(s);
            return nullptr;
        }
    }
    // On failure *why is already set, and store_close also closes the connection that migrate gave
    // back.
    if (!migrate(s, why)) {
        store_close(s);
        return nullptr;
    }
    return s;
}

void store_close(Store *s) {
    if (!s) return;
    // Closes the idle connections, so calls on the store must have returned before this; one still
    // running would lose its mutexes and pool.
    for (Link &l : s->idle) close_link(&l);
    delete s;
}

namespace {

// one entry into the open transaction: inserted unless its digest is there,
// then read back with its id, date and rank
bool add_in_transaction(Conn *c, Entry *e, const std::string &recording, const std::string &digest,
                        bool *existing, std::string *why) {
    Rows rows;
    bool ok = run(c,
                  "INSERT INTO entries (name, score, level, start_level, steps, rescued, phase, lives, "
                  "autopilot_share, autopilot, revision, result_line, created, digest, recording) "
                  "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15) "
                  "ON CONFLICT (digest) DO NOTHING RETURNING id",
                  {text_param(e->name), int_param(e->score), int_param(e->level), int_param(e->start_level),
                   int_param(e->steps), int_param(e->rescued), int_param(e->phase), int_param(e->lives),
                   real_param(e->autopilot_share), int_param(e->autopilot), int_param(e->revision),
                   text_param(e->result_line), text_param(now_utc()), text_param(digest), text_param(recording)},
                  &rows, why);
    // RETURNING gives a row for a new entry and none when DO NOTHING applied, so no row means the
    // digest was there already.
    if (ok) *existing = rows.empty();
    rows.clear();
    // Read back by digest, not by the returned id, which is missing for a known game. For such a
    // game e is overwritten with the stored entry, name and all.
    ok = ok && run(c, (std::string("SELECT ") + ENTRY_COLUMNS + " FROM entries WHERE digest = $1").c_str(),
                   {text_param(digest)}, &rows, why);
    if (ok && rows.empty()) {
        *why = "the entry is not there after it was stored";
        ok = false;
    }
    if (ok) read_entry(rows[0], e);
    // Counted inside the transaction, so the rank includes the entry itself and those of the same
    // batch written before it.
    return ok && rank_of(c, e, why);
}

bool add_alone(Store *s, Entry *e, const std::string &recording, const std::string &digest, bool *existing,
               std::string *why) {
    Conn c;
    if (!acquire(s, &c, why)) return false;
    Transaction t;
    // && stops at the first failure, and end_transaction then rolls back what was begun.
    bool ok = begin(&c, &t, why) && add_in_transaction(&c, e, recording, digest, existing, why) && commit(&t, why);
    end_transaction(&t);
    release(&c);
    return ok;
}

}  // namespace

// SQLite commits one writer at a time, each with its own sync to disk. The
// submissions that arrive meanwhile wait, and the first of them then commits
// them all in one transaction: one sync for the lot. Nobody is answered
// before the commit that holds their entry.
struct PendingAdd {
    // These point at the arguments of a store_add that has not returned yet, so the writing thread
    // may fill them in for the waiting one.
    Entry *e;
    const std::string *recording, *digest;
    bool *existing;
    std::string *why;
    // guarded by batch_mutex; ok has its meaning once done is true
    bool done, ok;
};

namespace {

// most entries in one transaction, which bounds how long the first of them waits for its commit
enum { BATCH_MAX = 64 };

bool add_batched(Store *s, Entry *e, const std::string &recording, const std::string &digest, bool *existing,
                 std::string *why) {
    PendingAdd mine = {e, &recording, &digest, existing, why, false, false};
    std::unique_lock<std::mutex> hold(s->batch_mutex);
    s->pending.push_back(&mine);
    // Wakes either because another thread has stored this entry, or because nobody is writing and
    // this thread takes over.
    s->batch_done.wait(hold, [&] { return mine.done || !s->writer_busy; });
    while (!mine.done) {
        // this thread writes the waiting entries, its own among them
        s->writer_busy = true;
        std::vector<PendingAdd *> batch;
        // Taken from the front, so no entry is overtaken. With 70 waiting, a thread whose entry is
        // the last takes 64 and then, still not done, goes round again for the remaining 6.
        while (!s->pending.empty() && batch.size() < BATCH_MAX) {
            batch.push_back(s->pending.front());
            s->pending.pop_front();
        }
        // Submissions that arrive during the commit can join the queue and make up the next batch;
        // writer_busy keeps them from writing meanwhile.
        hold.unlock();
        // Shared with store_remove. It is taken before a connection, so a thread waiting its turn
        // to write keeps none from the readers.
        std::unique_lock<std::mutex> writing(s->write_mutex);
        std::string failed;
        Conn c;
        bool ok = acquire(s, &c, &failed);
        if (ok) {
            Transaction t;
            ok = begin(&c, &t, &failed);
            // One failure fails the whole batch: the rest are skipped, the transaction is rolled
            // back, and each waiting thread gets false and the same message.
            for (PendingAdd *p : batch)
                ok = ok && add_in_transaction(&c, p->e, *p->recording, *p->digest, p->existing, &failed);
            ok = ok && commit(&t, &failed);
            end_transaction(&t);
            release(&c);
        }
        writing.unlock();
        hold.lock();
        // Results are handed out under batch_mutex and after the commit. Once done is set and the
        // lock is let go, the other thread may return and its PendingAdd is gone, so p must not be
        // used after that.
        for (PendingAdd *p : batch) {
            p->ok = ok;
            if (!ok) *p->why = failed;
            p->done = true;
        }
        s->writer_busy = false;
        // Everyone is woken: those of the batch return, and of the others one becomes the next
        // writer. If this thread's own entry was not in the batch, the wait below ends at once and
        // it writes again.
        s->batch_done.notify_all();
        s->batch_done.wait(hold, [&] { return mine.done || !s->writer_busy; });
    }
    return mine.ok;
}

}  // namespace

bool store_add(Store *s, Entry *e, const std::string &recording, const std::string &digest, bool *existing,
               std::string *why) {
    *existing = false;
    // Batching saves syncs where one writer commits at a time; PostgreSQL takes several at once,
    // so its submissions go in alone.
    if (s->kind == KIND_SQLITE) return add_batched(s, e, recording, digest, existing, why);
    return add_alone(s, e, recording, digest, existing, why);
}

// the entry whose column (id or digest) holds key, with its rank
static bool entry_where(Store *s, const char *column, const Param &key, Entry *e, bool *found, std::string *why) {
    *found = false;
    Conn c;
    if (!acquire(s, &c, why)) return false;
    Rows rows;
    // column becomes part of the SQL text, so it has to be a constant of this file, as "id" and
    // "digest" are below; the key is bound as a parameter.
    bool ok = run(&c, (std::string("SELECT ") + ENTRY_COLUMNS + " FROM entries WHERE " + column + " = $1").c_str(),
                  {key}, &rows, why);
    if (ok && !rows.empty()) {
        *found = true;
        read_entry(rows[0], e);
        // found is already true when this fails, so callers have to look at the return value
        // first.
        ok = rank_of(&c, e, why);
    }
    release(&c);
    return ok;
}

bool store_get(Store *s, int64_t id, Entry *e, bool *found, std::string *why) {
    return entry_where(s, "id", int_param(id), e, found, why);
}

bool store_find(Store *s, const std::string &digest, Entry *e, bool *found, std::string *why) {
    return entry_where(s, "digest", text_param(digest), e, found, why);
}

bool store_recording(Store *s, int64_t id, std::string *text, bool *found, std::string *why) {
    *found = false;
    Conn c;
    if (!acquire(s, &c, why)) return false;
    Rows rows;
    // The recording is fetched by itself here, since ENTRY_COLUMNS leaves it out. An unknown id is
    // no error: the result is true with *found false.
    bool ok = run(&c, "SELECT recording FROM entries WHERE id = $1", {int_param(id)}, &rows, why);
    if (ok && !rows.empty()) {
        *found = true;
        *text = rows[0][0];
    }
    release(&c);
    return ok;
}

// One page of the ranking, and in *total the number of entries with this revision and autopilot
// value, whatever limit and offset are. On failure out is empty and *total is 0.
bool store_list(Store *s, int32_t revision, int32_t autopilot, int64_t limit, int64_t offset,
                std::vector<Entry> *out, int64_t *total, std::string *why) {
    out->clear();
    *total = 0;
    Conn c;
    if (!acquire(s, &c, why)) return false;
    Rows rows, count;
    bool ok = run(&c,
                  (std::string("SELECT ") + ENTRY_COLUMNS +
                   " FROM entries WHERE revision = $1 AND autopilot = $2 ORDER BY score DESC, id ASC "
                   "LIMIT $3 OFFSET $4")
                      .c_str(),
                  {int_param(revision), int_param(autopilot), int_param(limit), int_param(offset)}, &rows, why) &&
              run(&c, "SELECT count(*) FROM entries WHERE revision = $1 AND autopilot = $2",
                  {int_param(revision), int_param(autopilot)}, &count, why);
    // Given back before the rows are converted, so another call can use the connection meanwhile.
    release(&c);
    if (!ok) return false;
    for (size_t i = 0; i < rows.size(); i++) {
        Entry e;
        read_entry(rows[i], &e);
        // The ORDER BY has the order of rank_of, so the position is the rank: with offset 20 the
        // first row gets 21.
        e.rank = offset + (int64_t)i + 1;
        out->push_back(std::move(e));
    }
    *total = count.empty() ? 0 : atoll(count[0][0].c_str());
    return true;
}

bool store_remove(Store *s, int64_t id, bool *found, std::string *why) {
    *found = false;
    // Deferred, because PostgreSQL needs no such queue. For SQLite it is taken before the
    // connection, in the same order as in add_batched.
    std::unique_lock<std::mutex> writing(s->write_mutex, std::defer_lock);
    if (s->kind == KIND_SQLITE) writing.lock();
    Conn c;
    if (!acquire(s, &c, why)) return false;
    Rows rows;
    // RETURNING yields a row for a deleted entry and none for an unknown id, so one statement both
    // removes and reports. Without a BEGIN it is a transaction of its own.
    bool ok = run(&c, "DELETE FROM entries WHERE id = $1 RETURNING id", {int_param(id)}, &rows, why);
    if (ok) *found = !rows.empty();
    release(&c);
    return ok;
}

bool store_ping(Store *s, std::string *why) {
    Conn c;
    if (!acquire(s, &c, why)) return false;
    // A query, because acquire alone does not show that the database answers: an idle SQLite
    // connection is handed out unchecked, and PQstatus gives the last known state.
    bool ok = run(&c, "SELECT 1", {}, nullptr, why);
    release(&c);
    return ok;
}
