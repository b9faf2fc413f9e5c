// The server tests' common parts: a server on a fresh SQLite file, and
// requests with their answers read.
#pragma once

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/tests/harness.h"

using nlohmann::json;

inline std::string body_of(const std::string &name, const std::string &recording) {
    return json{{"name", name}, {"recording", recording}}.dump();
}

struct Answer {
    int status = 0;  // 0: no answer
    std::string body;
    std::string retry_after;
    json j;
};

// A request with no answer leaves status at 0, so a test can tell a dead server from one that
// answered with an error.
inline Answer post(httplib::Client &c, const std::string &body) {
    Answer a;
    auto r = c.Post("/api/scores", body, "application/json");
    if (!r) return a;
    a.status = r->status;
    a.body = r->body;
    a.retry_after = r->get_header_value("Retry-After");
    // The last argument turns exceptions off, so a body that is not JSON gives a discarded value
    // in j instead of ending the test.
    a.j = json::parse(r->body, nullptr, false);
    return a;
}

inline Answer get(httplib::Client &c, const std::string &path) {
    Answer a;
    auto r = c.Get(path.c_str());
    if (!r) return a;
    a.status = r->status;
    a.body = r->body;
    a.j = json::parse(r->body, nullptr, false);
    return a;
}

// a server on a fresh SQLite file, stopped and removed with the fixture
class SqliteServer : public testing::Test {
protected:
    std::string dir, db;
    ServerProcess server;
    void SetUp() override {
        dir = make_temp_dir("server");
        db = dir + "/scores.sqlite";
    }
    // The server stops first, since it still uses the folder; the log must be read before
    // remove_tree takes it away. A pid of -1, left by stop_server, skips the stop.
    void TearDown() override {
        if (server.pid > 0) stop_server(&server, SIGTERM);
        if (HasFailure()) fprintf(stderr, "server log:\n%s\n", read_text(dir + "/server.log").c_str());
        remove_tree(dir);
    }
    // May be called again once the server has stopped: the same database file is opened, the log
    // is appended to, and server.port changes, so clients must be made anew.
    void start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"--db", db});
        ASSERT_TRUE(start_server(args, dir + "/server.log", &server)) << read_text(dir + "/server.log");
    }
    httplib::Client client() {
        httplib::Client c("127.0.0.1", server.port);
        c.set_read_timeout(30, 0);
        c.set_tcp_nodelay(true);
        return c;
    }
};
