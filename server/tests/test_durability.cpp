// Entries survive a server killed under load: every submission answered 201
// is there afterwards, once, whole. On SQLite, and on PostgreSQL shared by
// three server processes.
#include <sqlite3.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "server/tests/fixture.h"

namespace {

// 100 of the 400 short games leaves plenty still to be sent when the kill comes.
enum { CLIENTS = 8, KILL_AFTER = 100 };

// Shared by the client threads: mutex guards created, while next hands each game index to exactly
// one thread.
struct Load {
    std::mutex mutex;
    std::map<int64_t, size_t> created;  // id -> the game sent
    std::atomic<int> answered201{0};
    std::atomic<size_t> next{0};
};

// CLIENTS threads send the short games, game k to ports[k % n], until the
// games run out; once KILL_AFTER are answered 201 the server `victim` gets SIGKILL
void load_and_kill(const std::vector<ServerProcess *> &servers, ServerProcess *victim, Load *load) {
    const Recordings &r = recordings();
    std::vector<std::string> games;
    for (const std::string &p : r.short_games) games.push_back(read_text(p));
    std::atomic<bool> killed{false};
    std::vector<int> ports;
    for (ServerProcess *s : servers) ports.push_back(s->port);
    std::vector<std::thread> clients;
    for (int t = 0; t < CLIENTS; t++) {
        clients.emplace_back([&, t] {
            // Each thread has its own connection to each server. With three servers game 7 goes to
            // ports[1], since 7 % 3 = 1.
            std::vector<httplib::Client *> conns;
            for (int port : ports) {
                conns.push_back(new httplib::Client("127.0.0.1", port));
                conns.back()->set_tcp_nodelay(true);
                conns.back()->set_read_timeout(20, 0);
                conns.back()->set_connection_timeout(2, 0);
            }
            for (;;) {
                size_t k = load->next++;
                if (k >= games.size()) break;
                // with one server, nothing more is sent once it is dead
                if (ports.size() == 1 && killed) break;
                Answer a = post(*conns[k % ports.size()], body_of("c" + std::to_string(t), games[k]));
                // Only a 201 is a promise to check. A game whose answer was lost in the kill is
                // not sent again and may or may not be stored, so the table can hold more entries
                // than created.
                if (a.status == 201) {
                    std::lock_guard<std::mutex> hold(load->mutex);
                    load->created[a.j["id"].get<int64_t>()] = k;
                    // Testing for equality under the lock lets exactly one thread do the kill.
                    // Answers that had already arrived are recorded after it, so created can grow
                    // past KILL_AFTER.
                    if (++load->answered201 == KILL_AFTER) {
                        // stop_server returns when the process is gone, so killed is never true
                        // while the victim still runs.
                        stop_server(victim, SIGKILL);
                        killed = true;
                    }
                }
            }
            for (httplib::Client *c : conns) delete c;
        });
    }
    for (auto &t : clients) t.join();
    // Also fails when fewer than KILL_AFTER games were answered 201, since the durability checks
    // would then prove nothing.
    ASSERT_TRUE(killed) << "the load ended before the kill";
}

// every 201 entry there, whole and once, as seen through port
void check_entries(int port, const Load &load) {
    const Recordings &r = recordings();
    httplib::Client c("127.0.0.1", port);
    c.set_tcp_nodelay(true);
    // The limit is above the 400 short games, so the list should be complete; comparing total with
    // the number of ids below confirms it.
    Answer list = get(c, "/api/scores?autopilot=1&limit=1000");
    ASSERT_EQ(list.status, 200) << list.body;
    std::set<int64_t> ids;
    std::set<int> steps;
    for (const json &e : list.j["entries"]) {
        EXPECT_TRUE(ids.insert(e["id"].get<int64_t>()).second) << "entry twice: " << e.dump();
        // The step count identifies a short game, so a repeated one means the same recording was
        // stored under two ids.
        EXPECT_TRUE(steps.insert(e["steps"].get<int>()).second) << "game twice: " << e.dump();
    }
    EXPECT_EQ(list.j["total"].get<size_t>(), ids.size());
    for (const auto &kv : load.created) {
        ASSERT_TRUE(ids.count(kv.first)) << "entry " << kv.first << " answered 201 is gone";
        Answer one = get(c, "/api/scores/" + std::to_string(kv.first));
        // Game 37, for example, must come back with 187 steps, which ties the id to the recording
        // that was sent.
        EXPECT_EQ(one.j["steps"], 150 + (int)kv.second);
        Answer rec = get(c, "/api/scores/" + std::to_string(kv.first) + "/recording");
        EXPECT_EQ(rec.body, read_text(r.short_games[kv.second])) << "entry " << kv.first << " is not whole";
        // sent again: the entry there, not a second one
        Answer again = post(c, body_of("again", rec.body));
        // 200 instead of 201 means the recording was recognised, although the name differs.
        // Nothing is added, so this check can be repeated through another server on the same
        // table.
        EXPECT_EQ(again.status, 200) << again.body;
        EXPECT_EQ(again.j["id"], kv.first);
    }
}

TEST_F(SqliteServer, EveryAnsweredEntrySurvivesAKill) {
    start({"--rate", "0"});
    Load load;
    load_and_kill({&server}, &server, &load);
    EXPECT_GE(load.created.size(), (size_t)KILL_AFTER);
    // the file as the kill left it
    sqlite3 *db = nullptr;
    // Opened before the new server starts, so that the check meets the file before any server has
    // touched it again. this->db is the path in the fixture; the local db hides it.
    ASSERT_EQ(sqlite3_open(this->db.c_str(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ((const char *)sqlite3_column_text(st, 0), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The restarted server has a new port, so server.port must be read after this call.
    start({"--rate", "0"});
    check_entries(server.port, load);
}

// Up to three servers on one throwaway cluster. SetUp starts only the cluster; a test starts the
// servers it wants with start(i).
class PostgresServers : public testing::Test {
protected:
    PgCluster pg;
    std::string dir;
    ServerProcess servers[3];
    void SetUp() override {
        std::string why;
        dir = make_temp_dir("pgservers");
        if (!pg_start(&pg, &why)) {
            // CI installs PostgreSQL (run.sh); elsewhere the test says what is missing
            if (why.find("not installed") != std::string::npos) GTEST_SKIP() << why;
            FAIL() << why;
        }
    }
    // Runs after a skipped or failed SetUp too, when the pids are still -1. Servers stop before
    // the cluster, as they are its clients.
    void TearDown() override {
        for (ServerProcess &s : servers)
            if (s.pid > 0) stop_server(&s, SIGTERM);
        if (HasFailure())
            for (int i = 0; i < 3; i++)
                fprintf(stderr, "server %d:\n%s\n", i, read_text(dir + "/server" + std::to_string(i) + ".log").c_str());
        pg_stop(&pg);
        remove_tree(dir);
    }
    // Can run in several threads at once, since each call touches only its own element of servers
    // and its own log.
    void start(int i) {
        ASSERT_TRUE(start_server({"--db", pg.url, "--rate", "0"}, dir + "/server" + std::to_string(i) + ".log",
                                 &servers[i]))
            << read_text(dir + "/server" + std::to_string(i) + ".log");
    }
};

TEST_F(PostgresServers, ThreeProcessesShareOneTableAndSurviveAKill) {
    // started together: the schema is made once
    std::vector<std::thread> starting;
    for (int i = 0; i < 3; i++) starting.emplace_back([this, i] { start(i); });
    for (auto &t : starting) t.join();
    // A failed ASSERT in start ends only that function, not the test, so the main thread checks
    // the ports itself; a server that did not start has port 0.
    for (ServerProcess &s : servers) ASSERT_GT(s.port, 0);

    // one game sent to all three at once: one entry
    const std::string game = read_text(recordings().golden_level1);
    std::vector<std::thread> same;
    // Sized beforehand so that each thread writes its own element and no lock is needed.
    std::vector<Answer> answers(3);
    for (int i = 0; i < 3; i++)
        same.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", servers[i].port);
            // The names differ but the recording is the same, and the recording alone decides
            // whether an entry exists.
            answers[(size_t)i] = post(c, body_of("same" + std::to_string(i), game));
        });
    for (auto &t : same) t.join();
    int created = 0;
    for (const Answer &a : answers) {
        ASSERT_TRUE(a.status == 201 || a.status == 200) << a.body;
        created += a.status == 201;
        EXPECT_EQ(a.j["id"], answers[0].j["id"]);
    }
    // One server answers 201 and the other two 200, all with the same id, whichever comes first.
    EXPECT_EQ(created, 1);

    Load load;
    // After the kill, games with k % 3 = 0 get no answer, while the other two servers go on
    // storing theirs.
    load_and_kill({&servers[0], &servers[1], &servers[2]}, &servers[0], &load);
    start(0);
    std::string first;
    for (ServerProcess &s : servers) {
        check_entries(s.port, load);
        httplib::Client c("127.0.0.1", s.port);
        // Whole answers are compared as text, so order and fields must agree as well as the ids.
        // The first server's list is the measure for the others.
        std::string list = get(c, "/api/scores?autopilot=1&limit=1000").body;
        if (first.empty()) first = list;
        EXPECT_EQ(list, first) << "the servers disagree";
        Answer humans = get(c, "/api/scores");
        // Without autopilot=1 only the game sent to all three servers is listed; the short games
        // are in the autopilot list.
        ASSERT_EQ(humans.j["total"], 1) << humans.body;
    }
    // remove works on the shared database
    std::string out;
    int64_t id = answers[0].j["id"];
    // Removal runs in a separate process while the servers are up. The 404 from the third server
    // shows that it looks in the database and not in a copy of its own.
    EXPECT_EQ(run_program({PJOK_SERVER, "remove", std::to_string(id), "--db", pg.url}, &out), 0) << out;
    httplib::Client c("127.0.0.1", servers[2].port);
    EXPECT_EQ(get(c, "/api/scores/" + std::to_string(id)).status, 404);
}

}  // namespace
