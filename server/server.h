// server.h -- pjokflyv-server: the score table over HTTP, and its two
// commands (submit a recording, remove an entry).
#pragma once

#include <cstddef>
#include <string>

enum {
    SERVER_BODY_LIMIT = 2 << 20,  // bytes of one request body
    SERVER_DEFAULT_PORT = 8080,
    LIST_LIMIT_MAX = 1000,
};

// an entry is marked as flown by the autopilot above this share of its steps
extern const float AUTOPILOT_MARK_SHARE;

// the server's settings, from the command line; lives for the run
struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = SERVER_DEFAULT_PORT;  // 0: any free port (the one taken is printed)
    std::string db;                   // a file, or a postgresql:// URL
    std::string web;                  // the web build's folder, or empty
    int threads = 32;                 // connections served at once
    int checks = 0;                   // recordings replayed at once (0: one per core)
    int rate_per_minute = 30;         // submissions per address (0: no limit)
    int read_timeout = 5, write_timeout = 5;  // seconds
    size_t body_limit = SERVER_BODY_LIMIT;
    int max_steps = 216000;  // the longest game replayed
    bool forwarded_for = false;  // take the client's address from X-Forwarded-For
};

// serves until SIGINT or SIGTERM; the exit status
int run_server(const ServerOptions &options);
