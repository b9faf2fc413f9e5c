// pjokflyv-server: the options and the two commands beside serving.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/request.h"
#include "server/server.h"
#include "server/store.h"

namespace {

const char USAGE[] =
    "usage: pjokflyv-server [options]             serve the score table\n"
    "       pjokflyv-server submit URL FILE NAME  send a recording (--optag) to a server\n"
    "       pjokflyv-server remove ID [--db DB]   delete an entry from the database\n"
    "options:\n"
    "  --listen ADDR:PORT    where to listen (127.0.0.1:8080; port 0: any free one)\n"
    "  --db PATH|URL         a SQLite file or a postgresql:// URL\n"
    "                        (default: $XDG_DATA_HOME/pjokflyv/scores.sqlite)\n"
    "  --web DIR             also serve the web build's files from DIR\n"
    "  --rate N              submissions a minute from one address (30; 0: no limit)\n"
    "  --checks N            recordings replayed at once (one per core)\n"
    "  --threads N           connections served at once (32)\n"
    "  --timeout S           read, write and keep-alive timeout in seconds (5)\n"
    "  --max-steps N         the longest game replayed, in steps (216000, an hour)\n"
    "  --forwarded-for       take the client's address from X-Forwarded-For (behind a proxy)\n";

// $XDG_DATA_HOME/pjokflyv/scores.sqlite, the folder made; empty without a home
std::string default_db(void) {
    std::string base;
    const char *xdg = getenv("XDG_DATA_HOME");
    const char *home = getenv("HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification asks, and HOME
    // is tried instead.
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (home && home[0])
        base = std::string(home) + "/.local/share";
    else
        return "";
    // each step of the path, as mkdir -p
    std::string dir = base + "/pjokflyv";
    // Starting at 1 skips the leading slash: for /a/b this makes /a and then /a/b. The result of
    // mkdir is not looked at, because it also fails for each folder that is there already.
    for (size_t i = 1; i <= dir.size(); i++)
        if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
    return dir + "/scores.sqlite";
}

// parse_count accepts digits only and applies hi, so just lo is left to test here. *out is written
// on success alone. hi is an int, so the cast below cannot lose anything.
bool int_option(const char *text, int lo, int hi, int *out) {
    int64_t v;
    if (!parse_count(text, hi, &v) || v < lo) return false;
    *out = (int)v;
    return true;
}

// Gives exit status 2, for a command line that makes no sense; a command that was understood but
// failed returns 1.
int usage_error(const std::string &problem) {
    fprintf(stderr, "pjokflyv-server: %s\n%s", problem.c_str(), USAGE);
    return 2;
}

// the text of a file of at most limit bytes
bool read_file(const char *path, size_t limit, std::string *out, std::string *why) {
    FILE *f = fopen(path, "rb");
    if (!f) {
        *why = std::string(path) + ": " + strerror(errno);
        return false;
    }
    char buf[65536];
    size_t n;
    // The limit is tested after each chunk, so an oversized file is given up at most one buffer
    // past the limit instead of being read whole into memory.
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        out->append(buf, n);
        if (out->size() > limit) {
            fclose(f);
            *why = std::string(path) + ": larger than a server takes (" + std::to_string(limit) + " bytes)";
            return false;
        }
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart and
    // has to be asked before fclose.
    bool bad = ferror(f);
    fclose(f);
    if (bad) *why = std::string(path) + ": cannot be read";
    return !bad;
}

// Sends one recording file as a JSON body and prints the server's verdict. Returns the exit
// status: 0 when the server answers 200 or 201, 1 when the file, the connection or the server says
// no.
int submit(const char *url, const char *file, const char *name) {
    std::string text, why;
    if (!read_file(file, SERVER_BODY_LIMIT, &text, &why)) {
        fprintf(stderr, "pjokflyv-server: %s\n", why.c_str());
        return 1;
    }
    // "http://host:port" and a path, /api/scores unless one is given
    std::string u = url;
    size_t scheme = u.find("://");
    size_t slash = u.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    std::string origin = slash == std::string::npos ? u : u.substr(0, slash);
    std::string path = slash == std::string::npos ? "" : u.substr(slash);
    if (path.empty() || path == "/") path = "/api/scores";
    // The replace handler turns bytes that are not UTF-8 into U+FFFD. With the default handler
    // dump would throw, and this call stands outside the try block below.
    std::string body = nlohmann::json{{"name", name}, {"recording", text}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    try {
        httplib::Client client(origin);
        client.set_connection_timeout(10, 0);
        client.set_read_timeout(60, 0);
        auto res = client.Post(path.c_str(), body, "application/json");
        if (!res) {
            fprintf(stderr, "pjokflyv-server: %s: %s\n", origin.c_str(), httplib::to_string(res.error()).c_str());
            return 1;
        }
        // With exceptions turned off, a reply that is not JSON becomes a discarded value.
        // is_object() is then false, and the raw body is printed instead, in both the accepted and
        // the refused case.
        nlohmann::json j = nlohmann::json::parse(res->body, nullptr, false);
        if (res->status == 200 || res->status == 201) {
            if (j.is_object() && j.contains("rank") && j.contains("score")) {
                // value() falls back to its default for an absent field but throws when the field
                // has another type; the catch below turns that into exit status 1.
                printf("%s: rank %lld, %d points, level %d%s (entry %lld%s)\n", j.value("name", "").c_str(),
                       (long long)j.value("rank", 0LL), j.value("score", 0), j.value("level", 0),
                       j.value("autopilot", false) ? ", flown by the autopilot" : "", (long long)j.value("id", 0LL),
                       res->status == 200 ? ", sent before" : "");
                return 0;
            }
            printf("%s\n", res->body.c_str());
            return 0;
        }
        std::string reason = j.is_object() && j.contains("error") && j["error"].is_string()
                                 ? j["error"].get<std::string>()
                                 : res->body;
        fprintf(stderr, "pjokflyv-server: refused (%d): %s\n", res->status, reason.c_str());
        return 1;
    } catch (const std::exception &e) {
        fprintf(stderr, "pjokflyv-server: %s\n", e.what());
        return 1;
    }
}

int remove_entry(const char *id_text, const std::string &db) {
    int64_t id;
    // The number is checked before the database is opened, so a mistyped one never touches it.
    if (!parse_count(id_text, INT64_MAX / 10, &id)) return usage_error(std::string("not an entry number: ") + id_text);
    std::string why;
    Store *store = store_open(db, &why);
    if (!store) {
        fprintf(stderr, "pjokflyv-server: %s\n", why.c_str());
        return 1;
    }
    bool found = false;
    // ok says whether the database did its work, found whether an entry had that number. They are
    // kept apart so that a missing entry gets its own message.
    bool ok = store_remove(store, id, &found, &why);
    // Closed before either result is looked at, so that the three returns below need no cleanup of
    // their own.
    store_close(store);
    if (!ok) {
        fprintf(stderr, "pjokflyv-server: %s\n", why.c_str());
        return 1;
    }
    if (!found) {
        fprintf(stderr, "pjokflyv-server: there is no entry %lld\n", (long long)id);
        return 1;
    }
    printf("removed entry %lld\n", (long long)id);
    return 0;
}

}  // namespace

// Options are read first and may stand before, between or after the command words, which are
// gathered in words. Only then is the command chosen: submit, remove, or serving when no word was
// given.
int main(int argc, char **argv) {
    ServerOptions o;
    std::string command;
    std::vector<const char *> words;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Each option whose branch below reads value has to be listed here as well; otherwise, as
        // the last argument, it would reach its branch with a null value. The next argument is
        // taken as it stands, even when it begins with a dash.
        bool takes_value = a == "--listen" || a == "--db" || a == "--web" || a == "--rate" || a == "--checks" ||
                           a == "--threads" || a == "--timeout" || a == "--max-steps";
        if (takes_value && !value) return usage_error(a + " needs a value");
        if (a == "--help" || a == "-h") {
            fputs(USAGE, stdout);
            return 0;
        } else if (a == "--listen") {
            if (!parse_listen(value, &o.host, &o.port)) return usage_error(std::string("--listen ADDR:PORT, not ") + value);
        } else if (a == "--db") {
            o.db = value;
            if (o.db.empty()) return usage_error("--db needs a path or a URL");
        } else if (a == "--web") {
            o.web = value;
        } else if (a == "--rate") {
            if (!int_option(value, 0, 1000000, &o.rate_per_minute)) return usage_error(std::string("--rate ") + value);
        } else if (a == "--checks") {
            if (!int_option(value, 1, 1024, &o.checks)) return usage_error(std::string("--checks ") + value);
        } else if (a == "--threads") {
            if (!int_option(value, 2, 4096, &o.threads)) return usage_error(std::string("--threads ") + value);
        } else if (a == "--timeout") {
            int t;
            if (!int_option(value, 1, 3600, &t)) return usage_error(std::string("--timeout ") + value);
            o.read_timeout = o.write_timeout = t;
        } else if (a == "--max-steps") {
            if (!int_option(value, 1, 1 << 22, &o.max_steps)) return usage_error(std::string("--max-steps ") + value);
        } else if (a == "--forwarded-for") {
            o.forwarded_for = true;
            // Arguments without a value skip the extra i++ at the end of the loop, which steps
            // over the value of the others.
            continue;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error("unknown option " + a);
        } else {
            // A lone dash also lands here, since the test above wants at least one character after
            // it.
            words.push_back(argv[i]);
            continue;
        }
        i++;
    }
    // Handled before the default path is worked out, because submit needs no database: it runs
    // without HOME and creates no folder.
    if (!words.empty() && strcmp(words[0], "submit") == 0) {
        if (words.size() != 4) return usage_error("submit takes URL FILE NAME");
        return submit(words[1], words[2], words[3]);
    }
    // default_db also creates folders, so it is called only when --db was not given.
    if (o.db.empty()) o.db = default_db();
    if (o.db.empty()) return usage_error("no HOME or XDG_DATA_HOME for the database: give --db");
    if (!words.empty() && strcmp(words[0], "remove") == 0) {
        if (words.size() != 2) return usage_error("remove takes one entry number");
        return remove_entry(words[1], o.db);
    }
    if (!words.empty()) return usage_error(std::string("unknown command ") + words[0]);
    return run_server(o);
}
