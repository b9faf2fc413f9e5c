// The server's test harness: a real pjokflyv-server process on a free port,
// a throwaway PostgreSQL cluster, raw HTTP, and recordings made by the game.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ServerProcess {
    pid_t pid = -1;
    int port = 0;
    std::string log;  // its standard error
};

// a fresh folder under TMPDIR, removed by remove_tree
std::string make_temp_dir(const char *tag);
void remove_tree(const std::string &dir);
std::string read_text(const std::string &path);
void write_text(const std::string &path, const std::string &text);

// starts pjokflyv-server --listen 127.0.0.1:0 ARGS and waits for its port
bool start_server(const std::vector<std::string> &args, const std::string &log_path, ServerProcess *out);
// sig: SIGTERM for a clean stop, SIGKILL for a crash; returns the wait status
int stop_server(ServerProcess *p, int sig);

// runs a program to its end; its exit status (-1: not started), output in *out
int run_program(const std::vector<std::string> &argv, std::string *out = nullptr);

// one request written as given on a fresh connection; the whole answer
std::string raw_request(int port, const std::string &request);

// a PostgreSQL 15 cluster in its own folder, listening only on a Unix socket there
struct PgCluster {
    std::string dir;
    std::string url;  // postgresql:// for --db
    int port = 0;
    bool running = false;
};
// false (with *why) when PostgreSQL is not installed or does not start
bool pg_start(PgCluster *pg, std::string *why);
void pg_stop(PgCluster *pg);

// the recordings every test may use, made once: by the game's headless runs
// (--optag), and the many short ones by its recorder in record_games
struct Recordings {
    std::string dir;
    std::string bot7200, golden_level1, golden_level6, longest;  // longest: see longest_recording
    std::vector<std::string> short_games;  // distinct autopilot games of 150 + k steps
};
const Recordings &recordings(void);
// the autopilot for as many steps as a recording may hold (made when first asked for)
const std::string &longest_recording(void);
// at the end of the test program
void remove_recordings(void);
