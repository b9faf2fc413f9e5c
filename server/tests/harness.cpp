/*
 * Runs the programs the server tests need as child processes and keeps their files in temporary
 * folders. run_program waits for a program's end and collects its output, while start_server
 * leaves its child running and returns once the port has been read from the child's standard
 * output. The PostgreSQL cluster and the recordings are both built on run_program. A server or
 * cluster that was started has to be stopped by its matching call, which also reaps the process or
 * removes the folder. The recordings live in one static object that is filled on first use and
 * shared by the whole test program.
 */
#include "server/tests/harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

// Returns "" on failure. An unset or empty TMPDIR means /tmp, so the tag "pg" gives /tmp/pjok-pg-
// and six characters that mkdtemp writes over the X's, which is why it needs a writable,
// zero-terminated buffer.
std::string make_temp_dir(const char *tag) {
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/pjok-" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return "";
    return buf.data();
}

void remove_tree(const std::string &dir) {
    // Keeps rm -rf away from very short paths: "" from a failed make_temp_dir, or "/tmp" with its
    // 4 characters.
    if (dir.size() < 8) return;
    run_program({"rm", "-rf", dir});
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_text(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_text(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// The pointers point into argv's strings, so argv must outlive the result and stay unchanged. exec
// needs the null at the end.
static std::vector<char *> c_args(const std::vector<std::string> &argv) {
    std::vector<char *> a;
    for (const std::string &s : argv) a.push_back(const_cast<char *>(s.c_str()));
    a.push_back(nullptr);
    return a;
}

// Standard output and standard error share one pipe and arrive mixed in *out. A program that
// cannot be executed gives 127, and one ended by a signal gives -1.
int run_program(const std::vector<std::string> &argv, std::string *out) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // Built before the fork: tests call this code with other threads running, and a child forked
    // then should not allocate memory before exec.
    std::vector<char *> a = c_args(argv);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execvp(a[0], a.data());
        // _exit leaves out the exit handlers and stdio buffers copied from the test program, which
        // would otherwise run or be flushed twice.
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the output. Reading comes
    // before waitpid because a child with a full pipe would block and never exit.
    close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool start_server(const std::vector<std::string> &args, const std::string &log_path, ServerProcess *out) {
    std::vector<std::string> argv = {PJOK_SERVER, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> a = c_args(argv);
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Appending keeps the log of an earlier run when a test restarts its server with the same
        // path.
        int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(fds[1], 1);
        if (log >= 0) dup2(log, 2);
        close(fds[0]);
        close(fds[1]);
        execv(a[0], a.data());
        _exit(127);
    }
    close(fds[1]);
    out->pid = pid;
    out->log = log_path;
    out->port = 0;
    std::string line;
    struct pollfd p = {fds[0], POLLIN, 0};
    // The server gets about 20 seconds to print a line. Polling in 500 ms slices lets the loop
    // look at the clock again, and an end of file, as when the server exits early, ends the wait
    // at once.
    time_t until = time(nullptr) + 20;
    while (line.find('\n') == std::string::npos && time(nullptr) < until) {
        if (poll(&p, 1, 500) <= 0) continue;
        char buf[256];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, (size_t)n);
    }
    close(fds[0]);
    size_t at = line.find("127.0.0.1:");
    if (at != std::string::npos) out->port = atoi(line.c_str() + at + 10);
    if (out->port > 0) return true;
    stop_server(out, SIGKILL);
    return false;
}

// Blocks until the process is gone and returns the raw wait status, to be read with the W...
// macros. Clearing pid makes a second call return -1 instead of signalling a number the system may
// have given to another process.
int stop_server(ServerProcess *p, int sig) {
    if (p->pid <= 0) return -1;
    kill(p->pid, sig);
    int status = 0;
    waitpid(p->pid, &status, 0);
    p->pid = -1;
    return status;
}

std::string raw_request(int port, const std::string &request) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return "";
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // MSG_NOSIGNAL turns a connection closed by the server into a send error, where SIGPIPE would
    // end the test program. The answer is read until the server closes or stays silent for 5
    // seconds, so a connection kept open costs that wait.
    if (connect(s, (struct sockaddr *)&addr, sizeof addr) == 0 &&
        send(s, request.data(), request.size(), MSG_NOSIGNAL) == (ssize_t)request.size()) {
        struct pollfd p = {s, POLLIN, 0};
        char buf[4096];
        while (poll(&p, 1, 5000) > 0) {
            ssize_t n = recv(s, buf, sizeof buf, 0);
            if (n <= 0) break;
            answer.append(buf, (size_t)n);
        }
    }
    close(s);
    return answer;
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. Returns 0 on
// failure.
static int free_port(void) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(s, (struct sockaddr *)&addr, sizeof addr) == 0 && getsockname(s, (struct sockaddr *)&addr, &len) == 0)
        port = ntohs(addr.sin_port);
    close(s);
    return port;
}

static const char PG_BIN[] = "/usr/lib/postgresql/15/bin";

// the cluster's programs run as the postgres user when we are root (it refuses root)
static std::vector<std::string> as_owner(std::vector<std::string> argv) {
    // As root, {"initdb", "-D", ...} becomes {"runuser", "-u", "postgres", "--", "initdb", "-D",
    // ...}; the "--" keeps runuser from taking the program's options as its own.
    if (geteuid() != 0) return argv;
    argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    return argv;
}

// running is set only after pg_ctl has succeeded, so pg_stop after a failure here just removes the
// folder.
bool pg_start(PgCluster *pg, std::string *why) {
    std::string initdb = std::string(PG_BIN) + "/initdb";
    // The words "not installed" in this message matter: the PostgreSQL fixture searches for them
    // to skip its test instead of failing it.
    if (access(initdb.c_str(), X_OK) != 0) {
        *why = "PostgreSQL 15 is not installed (apt-get install postgresql-15)";
        return false;
    }
    if (geteuid() == 0 && !getpwnam("postgres")) {
        *why = "no postgres user to run the cluster as";
        return false;
    }
    pg->dir = make_temp_dir("pg");
    if (pg->dir.empty()) {
        *why = "no temporary folder";
        return false;
    }
    // mkdtemp makes the folder 0700; the cluster's socket lies in it, so other users must be able
    // to enter.
    chmod(pg->dir.c_str(), 0755);
    if (geteuid() == 0) {
        struct passwd *pw = getpwnam("postgres");
        if (chown(pg->dir.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            *why = "cannot hand the folder to postgres";
            return false;
        }
    }
    std::string data = pg->dir + "/data", out;
    // "trust" lets clients connect without a password, so the URL carries none. --no-sync spares
    // only initdb's own flushing; the running cluster has fsync=on.
    if (run_program(as_owner({initdb, "-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--no-sync"}),
                    &out) != 0) {
        *why = "initdb failed: " + out;
        return false;
    }
    // With listen_addresses empty no TCP port is opened; the number only becomes part of the
    // socket file's name in pg->dir.
    pg->port = free_port();
    std::string opts = "-k " + pg->dir + " -p " + std::to_string(pg->port) +
                       " -c listen_addresses='' -c fsync=on -c max_connections=100";
    // -w returns once the cluster accepts connections, or fails after 60 seconds. -l is needed
    // too: it sends the cluster's output to a file, where otherwise the running cluster would hold
    // run_program's pipe open and the read would not end.
    if (run_program(as_owner({std::string(PG_BIN) + "/pg_ctl", "-D", data, "-l", pg->dir + "/log", "-o", opts, "-w",
                              "-t", "60", "start"}),
                    &out) != 0) {
        *why = "pg_ctl start failed: " + out + read_text(pg->dir + "/log");
        return false;
    }
    pg->running = true;
    pg->url = "postgresql:///postgres?host=" + pg->dir + "&port=" + std::to_string(pg->port) + "&user=postgres";
    return true;
}

// "immediate" skips the orderly shutdown, which costs nothing as the data is deleted next.
void pg_stop(PgCluster *pg) {
    if (pg->running)
        run_program(as_owner({std::string(PG_BIN) + "/pg_ctl", "-D", pg->dir + "/data", "-m", "immediate", "-w",
                              "stop"}));
    pg->running = false;
    remove_tree(pg->dir);
}

static Recordings made;
static std::once_flag made_once;

// A failure is only printed; tests notice it later, when the file reads as empty.
static void record(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {PJOK_RECORD_GAMES};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    if (run_program(argv, &out) != 0) fprintf(stderr, "record_games failed: %s\n", out.c_str());
}

// a headless run of the game that records itself (--optag)
static void play(const std::string &path, const std::vector<std::string> &args) {
    // made.dir is part of the command line, so it must be set before the first call.
    std::vector<std::string> argv = {PJOK_GAME};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--optag", path, "--ud", made.dir});
    std::string out;
    if (run_program(argv, &out) != 0) fprintf(stderr, "pjokflyv --optag failed: %s\n", out.c_str());
}

// Threads that come in during the first call wait until it is done. The code inside must use made
// directly, as calling recordings() there would deadlock.
const Recordings &recordings(void) {
    std::call_once(made_once, [] {
        made.dir = make_temp_dir("recordings");
        const std::string d = made.dir + "/";
        made.bot7200 = d + "bot7200.txt";
        made.golden_level1 = d + "golden1.txt";
        made.golden_level6 = d + "golden6.txt";
        play(made.bot7200, {"--bane", "1", "--test", "7200", "--bot"});
        play(made.golden_level1, {"--bane", "1", "--test", "2681", "--script", PJOK_TEST_DATA "/b00-level01.txt"});
        play(made.golden_level6, {"--bane", "6", "--test", "2402", "--script", PJOK_TEST_DATA "/b01-level06.txt"});
        record({d + "short", "--bane", "1", "--test", "150", "--count", "400"});
        // The count must match --count above. Game k runs 150 + k steps, so the lengths 150 to 549
        // are all different, and tests tell the games apart by them.
        for (int k = 0; k < 400; k++) made.short_games.push_back(d + "short-" + std::to_string(k) + ".txt");
    });
    return made;
}

// Has its own flag because it calls recordings() while holding it. Until the first call here, the
// longest field stays empty.
const std::string &longest_recording(void) {
    static std::once_flag once;
    std::call_once(once, [] {
        made.longest = recordings().dir + "/longest.txt";
        record({made.longest, "--bane", "1", "--test", "200000"});
    });
    return made.longest;
}

void remove_recordings(void) {
    if (!made.dir.empty()) remove_tree(made.dir);
}
