// The HTTP side: routes, limits and the answers. cpp-httplib may throw; it
// is caught here, in every handler, and nothing leaves.
#include <signal.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <httplib.h>

#include "server/limits.h"
#include "server/metrics.h"
#include "server/names.h"
#include "server/pages.h"
#include "server/request.h"
#include "server/server.h"
#include "server/store.h"
#include "server/verify.h"
#include "server/web_files.h"

// human play measured 0.00-0.29 (the test scripts, a recorded game, idling);
// the autopilot 1.00 from every start level tried
const float AUTOPILOT_MARK_SHARE = 0.6f;

namespace {

const char JSON_TYPE[] = "application/json";

// run_server fills this before the server starts, and the handler threads then read it without a
// lock. It owns neither options nor store. guarded() and the logger hold a reference to it, so it
// must outlive the httplib::Server.
struct Context {
    const ServerOptions *options;
    Store *store;
    std::string web_root;  // realpath of --web, or empty
    // replays allowed at once; an option of 0 is already replaced by the number of cores
    int checks;
};

// the route a request took, as /metrics names it
const char *route_of(const httplib::Request &req, const Context &cx) {
    const std::string &p = req.path;
    if (p == "/api/scores") return "/api/scores";
    // rfind(text, 0) == 0 tests for a prefix. Ids are folded into ":id" so the set of labels stays
    // fixed however many entries are asked for: /api/scores/7/recording ends in the 10 characters
    // of "/recording" and becomes /api/scores/:id/recording.
    if (p.rfind("/api/scores/", 0) == 0)
        return p.size() > 10 && p.compare(p.size() - 10, 10, "/recording") == 0 ? "/api/scores/:id/recording"
                                                                                 : "/api/scores/:id";
    if (p == "/scores" || p == "/healthz" || p == "/metrics") return p == "/scores" ? "/scores"
                                                                     : p == "/healthz" ? "/healthz" : "/metrics";
    // With a web build "/" belongs to the build as well, so this test has to come before the one
    // for "/".
    if (!cx.web_root.empty()) return "web";
    if (p == "/") return "/";
    return "other";
}

void answer_json(httplib::Response &res, int status, const std::string &body) {
    res.status = status;
    res.set_content(body, JSON_TYPE);
}

void answer_error(httplib::Response &res, int status, const std::string &why) {
    answer_json(res, status, error_json(why));
}

// Gives the key for the rate limit. With forwarded_for set, "a, b, c" gives "c"; a missing header,
// or one with nothing after its last comma, falls back to the address of the connection.
std::string client_address(const httplib::Request &req, const ServerOptions &o) {
    if (o.forwarded_for && req.has_header("X-Forwarded-For")) {
        // the last hop is the one the load balancer saw
        std::string v = req.get_header_value("X-Forwarded-For");
        size_t comma = v.rfind(',');
        std::string last = comma == std::string::npos ? v : v.substr(comma + 1);
        while (!last.empty() && last.front() == ' ') last.erase(0, 1);
        if (!last.empty()) return last;
    }
    return req.remote_addr;
}

// The reason goes to stderr; the client gets a fixed text and is asked to wait 5 seconds.
void database_down(httplib::Response &res, const std::string &why) {
    fprintf(stderr, "pjokflyv-server: %s\n", why.c_str());
    res.set_header("Retry-After", "5");
    answer_error(res, 503, "the score table is not available now");
}

// The steps go from cheap to dear: rate limit, parsing, name, lookup by digest, then the replay. A
// refusal counts one rejection under its own label and returns, so nothing is written to the table
// before the replay has accepted the recording.
void post_score(const Context &cx, const httplib::Request &req, httplib::Response &res) {
    int wait = rate_limit_wait(client_address(req, *cx.options), cx.options->rate_per_minute);
    if (wait > 0) {
        count_rejection("rate_limited");
        res.set_header("Retry-After", std::to_string(wait));
        answer_error(res, 429, "too many submissions from this address; try again in " + std::to_string(wait) + " s");
        return;
    }
    Submission sub;
    std::string why;
    if (!parse_submission(req.body.data(), req.body.size(), &sub, &why)) {
        count_rejection("body");
        answer_error(res, 400, why);
        return;
    }
    if (const char *bad = name_problem(sub.name.data(), sub.name.size())) {
        count_rejection("name");
        answer_error(res, 400, bad);
        return;
    }
    if (sub.name.empty()) sub.name = DEFAULT_PLAYER_NAME;
    // a game sent before is not replayed again
    const std::string digest = digest_hex(sub.recording);
    Entry e;
    bool existing = false;
    // Looked up before a replay slot is taken, so a known game needs neither slot nor replay. The
    // answer is then 200 with the entry as stored, whose name may differ from the one just sent.
    if (!store_find(cx.store, digest, &e, &existing, &why)) {
        count_rejection("database");
        return database_down(res, why);
    }
    if (existing) {
        res.set_header("Location", "/api/scores/" + std::to_string(e.id));
        return answer_json(res, 200, entry_json(e));
    }
    // A slot taken here is given back by check_slot_give below; keep returns out of the lines
    // between. With no slot free the client is told to come back, so that its connection thread is
    // not held waiting.
    if (!check_slot_take(cx.checks)) {
        count_rejection("busy");
        res.set_header("Retry-After", "1");
        answer_error(res, 503, "every replay slot is busy; try again in a second");
        return;
    }
    Verdict v;
    // steady_clock, because setting the system clock during a replay would spoil the measured time
    auto t0 = std::chrono::steady_clock::now();
    bool good = verify_recording(sub.recording.data(), sub.recording.size(), cx.options->max_steps, &v);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Given back before the result is stored, so the next replay need not wait for this one's
    // commit. The time is counted for failed replays too.
    check_slot_give();
    count_verification(seconds);
    if (!good) {
        count_rejection(v.kind == VERDICT_MISMATCH ? "mismatch" : "unreadable");
        answer_error(res, 422, v.reason);
        return;
    }
    // The client supplies the name and the recording; the figures of the entry come from the
    // replay's verdict.
    e.name = sub.name;
    e.score = v.score;
    e.level = v.level;
    e.start_level = v.start_level;
    e.steps = v.steps;
    e.rescued = v.rescued;
    e.phase = v.phase;
    e.lives = v.lives;
    e.autopilot_share = v.autopilot_share;
    // Strictly above the mark: a share of 0.29 stays among the human games, 1.00 is marked.
    e.autopilot = v.autopilot_share > AUTOPILOT_MARK_SHARE;
    e.revision = verify_revision();
    e.result_line = v.result_line;
    // Another request may have stored the same recording since store_find. store_add then sets
    // existing and fills e from the row already there, and the answer is 200 instead of 201.
    if (!store_add(cx.store, &e, sub.recording, digest, &existing, &why)) {
        count_rejection("database");
        return database_down(res, why);
    }
    res.set_header("Location", "/api/scores/" + std::to_string(e.id));
    answer_json(res, existing ? 200 : 201, entry_json(e));
}

// False means the 400 is already in res and the caller has only to return. A missing key gives
// fallback, which is not compared with max. A number above max is refused, not cut down:
// limit=2000 against 1000 is an error.
bool query_number(const httplib::Request &req, const char *key, int64_t fallback, int64_t max, int64_t *out,
                  httplib::Response &res) {
    *out = fallback;
    if (!req.has_param(key)) return true;
    if (parse_count(req.get_param_value(key), max, out)) return true;
    answer_error(res, 400, std::string(key) + " must be a whole number from 0 to " + std::to_string(max));
    return false;
}

void list_scores(const Context &cx, const httplib::Request &req, httplib::Response &res) {
    int64_t limit, offset, autopilot, revision;
    // The || chain stops at the first bad number, so one error is answered. The maximum is INT_MAX
    // for revision and 1 for autopilot, so the casts to int32_t below lose nothing.
    if (!query_number(req, "limit", 20, LIST_LIMIT_MAX, &limit, res) ||
        !query_number(req, "offset", 0, (int64_t)1 << 40, &offset, res) ||
        !query_number(req, "autopilot", 0, 1, &autopilot, res) ||
        !query_number(req, "revision", verify_revision(), INT_MAX, &revision, res))
        return;
    std::vector<Entry> entries;
    int64_t total = 0;
    std::string why;
    if (!store_list(cx.store, (int32_t)revision, (int32_t)autopilot, limit, offset, &entries, &total, &why))
        return database_down(res, why);
    answer_json(res, 200, entries_json(entries, total));
}

// matches[1] is the first group of the route's pattern, so this serves just the routes in
// run_server that have one. An id that is not a number, as in /api/scores/abc, gets a 404 like an
// unknown id.
bool entry_id(const httplib::Request &req, int64_t *id, httplib::Response &res) {
    if (parse_count(req.matches[1].str(), INT64_MAX / 10, id)) return true;
    answer_error(res, 404, "no such entry");
    return false;
}

void get_score(const Context &cx, const httplib::Request &req, httplib::Response &res) {
    int64_t id;
    if (!entry_id(req, &id, res)) return;
    Entry e;
    bool found = false;
    std::string why;
    if (!store_get(cx.store, id, &e, &found, &why)) return database_down(res, why);
    if (!found) return answer_error(res, 404, "no entry " + std::to_string(id));
    answer_json(res, 200, entry_json(e));
}

void get_recording(const Context &cx, const httplib::Request &req, httplib::Response &res) {
    int64_t id;
    if (!entry_id(req, &id, res)) return;
    std::string text, why;
    bool found = false;
    if (!store_recording(cx.store, id, &text, &found, &why)) return database_down(res, why);
    if (!found) return answer_error(res, 404, "no entry " + std::to_string(id));
    res.status = 200;
    // The file name is built from the parsed number, not from the path: id 42 gives
    // pjokflyv-42.txt.
    res.set_header("Content-Disposition", "inline; filename=\"pjokflyv-" + std::to_string(id) + ".txt\"");
    res.set_content(text, "text/plain; charset=utf-8");
}

void html_scores(const Context &cx, const httplib::Request &, httplib::Response &res) {
    std::vector<Entry> played, autopilot;
    int64_t total;
    std::string why;
    // Two lists for the current revision, at most 100 entries in each: games with autopilot 0,
    // then with autopilot 1. If either query fails the answer is a 503, not half a page.
    if (!store_list(cx.store, verify_revision(), 0, 100, 0, &played, &total, &why) ||
        !store_list(cx.store, verify_revision(), 1, 100, 0, &autopilot, &total, &why))
        return database_down(res, why);
    res.status = 200;
    res.set_content(scores_page(played, autopilot, verify_revision()), "text/html; charset=utf-8");
}

void healthz(const Context &cx, const httplib::Request &, httplib::Response &res) {
    std::string why;
    // Healthy means the database has just answered a query, not merely that the process runs.
    if (!store_ping(cx.store, &why)) return database_down(res, why);
    answer_json(res, 200, "{\"status\":\"ok\"}");
}

void web(const Context &cx, const httplib::Request &req, httplib::Response &res) {
    WebFile f;
    web_file(cx.web_root, req.path, req.get_header_value("Accept-Encoding"), &f);
    res.status = f.status;
    // Set for both forms below, so that a cache keeps the packed and the plain answer for one path
    // apart.
    res.set_header("Vary", "Accept-Encoding");
    if (f.content_encoding.empty()) {
        res.set_content(f.body, f.content_type.c_str());
        return;
    }
    // already packed: sent as it is, never packed again on the way out
    res.set_header("Content-Encoding", f.content_encoding);
    // The library calls the provider after this function has returned and f is gone, so the lambda
    // keeps the body alive through a shared_ptr. Copying the lambda then copies a pointer, not the
    // body.
    auto body = std::make_shared<std::string>(std::move(f.body));
    res.set_content_provider(body->size(), f.content_type.c_str(),
                             [body](size_t offset, size_t length, httplib::DataSink &sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}

// Handlers are plain functions; the state they share reaches them through Context.
typedef void (*Route)(const Context &, const httplib::Request &, httplib::Response &);

// Turns an exception from a route into a 500 with a fixed text; what() goes to stderr, not to the
// client. cx is captured by reference, route by value.
httplib::Server::Handler guarded(const Context &cx, Route route) {
    return [&cx, route](const httplib::Request &req, httplib::Response &res) {
        try {
            route(cx, req, res);
        } catch (const std::exception &e) {
            fprintf(stderr, "pjokflyv-server: %s %s: %s\n", req.method.c_str(), req.path.c_str(), e.what());
            answer_error(res, 500, "internal error");
        } catch (...) {
            answer_error(res, 500, "internal error");
        }
    };
}

// SIGINT and SIGTERM stop the server from a thread of its own
void stop_on_signal(httplib::Server *svr) {
    // sigwait returns the signal to an ordinary thread, so stop() does not run inside a signal
    // handler, where few calls are allowed. This relies on both signals being blocked in the other
    // threads, which run_server arranges.
    std::thread([svr] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        int sig = 0;
        sigwait(&set, &sig);
        svr->stop();
    }).detach();
}

}  // namespace

// The store is opened before the port is bound, so a database that cannot be used ends the run
// with 1 before a client can connect. svr lives inside the try block and is gone before
// store_close takes the connections away.
int run_server(const ServerOptions &o) {
    // Writing to a connection the client has closed would otherwise end the process; now the write
    // fails with an error.
    signal(SIGPIPE, SIG_IGN);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Threads inherit the mask of the thread that makes them, so this has to come before the first
    // one is started. A thread without it could take SIGTERM by its default action and end the
    // process at once.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    std::string why;
    Store *store = store_open(o.db, &why);
    if (!store) {
        fprintf(stderr, "pjokflyv-server: %s\n", why.c_str());
        return 1;
    }
    Context cx;
    cx.options = &o;
    cx.store = store;
    // hardware_concurrency() may return 0 when it does not know; max makes that 1.
    cx.checks = o.checks > 0 ? o.checks : (int)std::max(1u, std::thread::hardware_concurrency());
    if (!o.web.empty()) {
        char real[PATH_MAX];
        // Resolves links and relative parts to one absolute path. A folder that does not exist
        // stops the start here, and the store already open is closed first.
        if (!realpath(o.web.c_str(), real)) {
            fprintf(stderr, "pjokflyv-server: --web %s: %s\n", o.web.c_str(), strerror(errno));
            store_close(store);
            return 1;
        }
        cx.web_root = real;
    }

    int status = 0;
    try {
        httplib::Server svr;
        const int threads = o.threads;
        // The server calls this when it starts to listen and deletes the pool itself.
        svr.new_task_queue = [threads] { return new httplib::ThreadPool((size_t)threads); };
        svr.set_payload_max_length(o.body_limit);
        // small answers go out at once, not after the client's delayed acknowledgement
        svr.set_tcp_nodelay(true);
        svr.set_read_timeout(o.read_timeout, 0);
        svr.set_write_timeout(o.write_timeout, 0);
        // The read timeout also bounds how long an idle kept-alive connection holds one of the
        // threads.
        svr.set_keep_alive_timeout(o.read_timeout);
        svr.set_keep_alive_max_count(1000);
        svr.Post("/api/scores", guarded(cx, post_score));
        svr.Get("/api/scores", guarded(cx, list_scores));
        // A pattern has to match the whole path, and [^/]+ takes no slash, so
        // /api/scores/7/recording passes this route by and reaches the next one.
        svr.Get(R"(/api/scores/([^/]+))", guarded(cx, get_score));
        svr.Get(R"(/api/scores/([^/]+)/recording)", guarded(cx, get_recording));
        svr.Get("/scores", guarded(cx, html_scores));
        svr.Get("/healthz", guarded(cx, healthz));
        svr.Get("/metrics", [](const httplib::Request &, httplib::Response &res) {
            try {
                res.set_content(metrics_text(), "text/plain; version=0.0.4; charset=utf-8");
            } catch (...) {
                res.status = 500;
            }
        });
        // Routes are tried in the order they were added. ".*" matches every path, so it must stay
        // last, or it would hide the routes above.
        if (cx.web_root.empty())
            svr.Get("/", guarded(cx, html_scores));
        else
            svr.Get(".*", guarded(cx, web));
        // The last net, for what is thrown outside the handlers' own try blocks.
        svr.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
            answer_error(res, 500, "internal error");
        });
        svr.set_error_handler([](const httplib::Request &req, httplib::Response &res) {
            // The library calls this for answers with an error status, the handlers' own included;
            // a body they have set is kept.
            if (!res.body.empty()) return;
            // cpp-httplib keeps form bodies (curl -d without a type) to 8192 bytes
            if (res.status == 413 && req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
                answer_error(res, 413, "send the body as application/json (a form body is taken up to 8192 bytes)");
            else if (res.status == 413)
                answer_error(res, 413, "the body is larger than " + std::to_string(SERVER_BODY_LIMIT) + " bytes");
            else if (res.status == 404)
                answer_error(res, 404, "nothing at " + req.path);
            else
                answer_error(res, res.status, res.status == 400 ? "bad request" : "refused");
        });
        svr.set_logger([&cx](const httplib::Request &req, const httplib::Response &res) {
            count_request(req.method, route_of(req, cx), res.status);
        });
        int port = o.port;
        // Both branches end with port 0 for a failure: bind_to_any_port returns a negative number,
        // bind_to_port false. The message below prints o.port, the port asked for.
        if (port == 0) {
            port = svr.bind_to_any_port(o.host);
            if (port < 0) port = 0;
        } else if (!svr.bind_to_port(o.host, port)) {
            port = 0;
        }
        if (port == 0) {
            fprintf(stderr, "pjokflyv-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
            status = 1;
        } else {
            printf("pjokflyv-server: listening on http://%s:%d/\n", o.host.c_str(), port);
            // The port is bound by now, and stdout to a pipe is buffered: without the flush, a
            // program that started the server could not read the port while it runs.
            fflush(stdout);
            stop_on_signal(&svr);
            if (!svr.listen_after_bind()) status = 1;
        }
    } catch (const std::exception &e) {
        fprintf(stderr, "pjokflyv-server: %s\n", e.what());
        status = 1;
    } catch (...) {
        status = 1;
    }
    store_close(store);
    return status;
}
