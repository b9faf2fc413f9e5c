// What strangers may send: damaged and forged recordings, bodies of every
// wrong kind, names made to break pages or queries, paths out of --web, and
// a flood from one address.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server/tests/fixture.h"

namespace {

// Changes the first occurrence only. When from is absent the text comes back as it was, so a case
// built on a missing piece would send the genuine recording and fail its expected status.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// the recording with the bits of its input line number `which` (counted
// among the input lines) flipped in `mask`
std::string flip_input(const std::string &text, int which, int mask) {
    std::string out;
    size_t pos = 0;
    int seen = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        // Blank and '#' lines stop the test before seen++ runs, so only input lines are counted,
        // from 0: which = 5 picks the sixth.
        if (!line.empty() && line[0] != '#' && seen++ == which) {
            int step = 0, bits = 0;
            // With mask 1 a line "24 64" becomes "24 65"; XOR flips just the bits in the mask and
            // leaves the step alone.
            sscanf(line.c_str(), "%d %d", &step, &bits);
            line = std::to_string(step) + " " + std::to_string(bits ^ mask);
        }
        out += line + "\n";
    }
    return out;
}

// Each forged recording must come back as 422 with a reason that names the damage. The fuzz corpus
// follows, where the outcome for a file is not known beforehand, so only the set of allowed
// statuses is checked.
TEST_F(SqliteServer, RefusesForgedAndDamagedRecordingsWithTheirReason) {
    const Recordings &r = recordings();
    // The rate limit must stay out of the way: the default is 30 a minute, and a 429 is not among
    // the statuses accepted below.
    start({"--rate", "0"});
    httplib::Client c = client();
    const std::string game = read_text(r.golden_level1);
    // The reason is a fragment that the error must contain, so "line " matches whatever line
    // number the loader gives. The NUL case passes the length 9 to std::string, since a plain
    // literal would end at the NUL.
    struct Case {
        const char *what;
        std::string recording;
        int status;
        const char *reason;
    } cases[] = {
        {"a changed end line", replaced(game, "point 1000", "point 1200"), 422,
         "the recording ends with 1200 points but replays to 1000"},
        {"a changed level in the end line", replaced(game, "bane 2, point", "bane 3, point"), 422,
         "the recording ends with \"tilstand 1, bane 3"},
        {"an input flipped", flip_input(game, 5, 1), 422, "the recording ends with 1000 points but replays to 150"},
        {"a step out of order", replaced(game, "\n24 64\n", "\n24 64\n25 0\n25 1\n"), 422, "line "},
        {"a game longer than the step table", replaced(game, "# slut 2681", "# slut 999999999"), 422,
         "longer than 216000 steps"},
        {"another simulation revision", replaced(game, "simulering 1", "simulering 2"), 422,
         "recorded with simulation revision 2; this build replays revision 1"},
        {"empty", "", 422, "empty"},
        {"a NUL byte", replaced(game, "# bane 1", std::string("# ba\0ne 1", 9)), 422, "NUL"},
        {"no end line", game.substr(0, game.find("# slut")), 422, "without its '# slut' line"},
        {"not a recording", "hello\n", 422, "line 1"},
    };
    for (const Case &k : cases) {
        Answer a = post(c, body_of("x", k.recording));
        EXPECT_EQ(a.status, k.status) << k.what << ": " << a.body;
        ASSERT_TRUE(a.j.is_object() && a.j["error"].is_string()) << k.what << ": " << a.body;
        EXPECT_NE(a.j["error"].get<std::string>().find(k.reason), std::string::npos) << k.what << ": " << a.body;
    }
    // Has to come before the corpus loop, which may rank games of its own. A total of 0 shows that
    // no refused recording reached the list.
    EXPECT_EQ(get(c, "/api/scores").j["total"], 0);

    // every recording the fuzzers start from: refused with a reason or ranked, never a fault
    std::string corpus = PJOK_FUZZ_CORPUS "/replay";
    DIR *d = opendir(corpus.c_str());
    ASSERT_TRUE(d);
    int sent = 0;
    while (struct dirent *e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::string text = read_text(corpus + "/" + e->d_name);
        // the loader's fuzzer reads the first byte as the level asked for
        Answer a = post(c, body_of("fuzz", text.size() > 1 ? text.substr(1) : text));
        EXPECT_TRUE(a.status == 201 || a.status == 200 || a.status == 422 || a.status == 400)
            << e->d_name << ": " << a.status << " " << a.body;
        Answer whole = post(c, body_of("fuzz", text));
        EXPECT_TRUE(whole.status == 201 || whole.status == 200 || whole.status == 422 || whole.status == 400)
            << e->d_name << ": " << whole.status << " " << whole.body;
        sent++;
    }
    closedir(d);
    // An empty folder would let the loop pass without testing anything.
    EXPECT_GT(sent, 0);
    EXPECT_EQ(get(c, "/healthz").status, 200);
}

TEST_F(SqliteServer, RefusesBadBodies) {
    start({"--rate", "0"});
    httplib::Client c = client();
    const std::string game = read_text(recordings().short_games[0]);
    // The body is 200006 bytes, far below the limit of 2097152, so it is the depth of 100000
    // arrays that gets it refused and not its size.
    std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    struct Case {
        const char *what;
        std::string body;
        int status;
        const char *reason;
    } cases[] = {
        {"empty", "", 400, "the body is empty"},
        {"bad JSON", "{\"name\": \"a\", \"recording\": ", 400, "not valid JSON"},
        {"not JSON at all", "name=a&recording=b", 400, "not valid JSON"},
        {"an array", "[\"a\", \"b\"]", 400, "must be a JSON object"},
        {"a string", "\"a\"", 400, "must be a JSON object"},
        {"no recording", "{\"name\": \"a\"}", 400, "needs both"},
        {"a number for a name", "{\"name\": 5, \"recording\": \"x\"}", 400, "must be strings"},
        {"an object for a recording", "{\"name\": \"a\", \"recording\": {\"a\": 1}}", 400, "must be strings"},
        {"a name twice", "{\"name\": \"a\", \"name\": \"b\", \"recording\": \"x\"}", 400, "given twice"},
        {"nested deeply", deep, 400, "nested too deeply"},
        {"invalid UTF-8 in the JSON", "{\"name\": \"a\xff\", \"recording\": \"x\"}", 400, "not valid JSON"},
        {"a lone surrogate", "{\"name\": \"\\ud800\", \"recording\": \"x\"}", 400, "not valid JSON"},
        {"larger than 2 MiB", body_of("a", std::string(3 << 20, '#')), 413, "larger than 2097152 bytes"},
    };
    for (const Case &k : cases) {
        Answer a = post(c, k.body);
        EXPECT_EQ(a.status, k.status) << k.what << ": " << a.body;
        // A missing JSON error is recorded as a failure without leaving the loop, so the remaining
        // cases still run.
        if (a.j.is_object() && a.j["error"].is_string())
            EXPECT_NE(a.j["error"].get<std::string>().find(k.reason), std::string::npos) << k.what << ": " << a.body;
        else
            ADD_FAILURE() << k.what << ": no JSON error: " << a.body;
    }
    EXPECT_EQ(get(c, "/healthz").status, 200);
}

// An accepted name has to come back byte for byte in the JSON answers and escaped in the HTML
// page; a refused one must leave no entry.
TEST_F(SqliteServer, NamesAreCheckedThenStoredAndShownVerbatim) {
    const Recordings &r = recordings();
    start({"--rate", "0"});
    httplib::Client c = client();
    // The limit of 11 counts bytes, not letters: five two-byte letters and an "x" make 11 and
    // pass, six two-byte letters make 12 and do not.
    struct Case {
        std::string name;
        int status;
        const char *reason;  // or the HTML the name must appear as
    } cases[] = {
        {"<b>&x</b>", 201, "&lt;b&gt;&amp;x&lt;/b&gt;"},
        {"Robert');--", 201, "Robert&#39;);--"},
        {"\" OR 1=1 #", 201, "&quot; OR 1=1 #"},
        {"\xc3\xa6\xc3\xb8\xc3\xa5\xc3\xa6\xc3\xb8x", 201, "\xc3\xa6\xc3\xb8\xc3\xa5\xc3\xa6\xc3\xb8x"},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 201, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
        {"a\ab", 400, "control character"},
        {"tab\there", 400, "control character"},
        {"line\nbreak", 400, "control character"},
        {"del\x7f", 400, "control character"},
        {"c1\xc2\x85", 400, "control character"},
        {"twelve bytes", 400, "longer than 11 bytes"},
        {"\xc3\xa6\xc3\xb8\xc3\xa5\xc3\xa6\xc3\xb8\xc3\xa5", 400, "longer than 11 bytes"},
        {std::string("nul\0x", 5), 400, "control character"},
    };
    // Each case takes a different game, since a game sent twice is answered with 200 and the entry
    // already there, under its first name. The thirteen cases use short_games[10] to
    // short_games[22].
    size_t game = 10;
    for (const Case &k : cases) {
        Answer a = post(c, body_of(k.name, read_text(r.short_games[game++])));
        EXPECT_EQ(a.status, k.status) << k.name << ": " << a.body;
        if (k.status == 400) {
            EXPECT_NE(a.body.find(k.reason), std::string::npos) << k.name << ": " << a.body;
            continue;
        }
        ASSERT_TRUE(a.j.is_object()) << a.body;
        EXPECT_EQ(a.j["name"], k.name);
        // Reads the entry back by its id, so that the stored name is checked and not just the one
        // echoed by the POST.
        EXPECT_EQ(get(c, "/api/scores/" + std::to_string(a.j["id"].get<int64_t>())).j["name"], k.name);
        std::string html = get(c, "/scores").body;
        EXPECT_NE(html.find("<td>" + std::string(k.reason) + "</td>"), std::string::npos) << k.name;
    }
    std::string html = get(c, "/scores").body;
    // Finding the escaped form does not rule out a raw copy elsewhere on the page, hence this
    // second look.
    EXPECT_EQ(html.find("<b>&x"), std::string::npos);
    EXPECT_EQ(get(c, "/api/scores?autopilot=1").j["total"], 5);
}

// secret.txt lies one level above the web folder, and the paths below try to reach it by dot
// steps, encoded dots and slashes, a backslash and a link.
TEST_F(SqliteServer, WebFilesStayInTheirFolder) {
    const std::string web = dir + "/web";
    ASSERT_EQ(mkdir(web.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((web + "/lang").c_str(), 0755), 0);
    write_text(dir + "/secret.txt", "SECRET");
    write_text(web + "/index.html", "<p>page</p>");
    write_text(web + "/page.js", "plain();");
    write_text(web + "/page.js.br", "BROTLI");
    write_text(web + "/page.js.gz", "GZIP");
    write_text(web + "/lang/atlas_da.png", "PNG");
    // A link's target is read from the folder that holds the link, so this one leads out of web to
    // secret.txt. Its URL has no dot steps, which leaves only the check on the resolved path to
    // stop it.
    ASSERT_EQ(symlink("../secret.txt", (web + "/link.txt").c_str()), 0);
    start({"--web", web});
    auto ask = [&](const std::string &path, const std::string &headers = "") {
        // The request is written out by hand so that the path reaches the server as spelled,
        // without a client encoding or tidying it.
        return raw_request(server.port, "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers +
                                            "\r\n");
    };
    auto body = [](const std::string &answer) {
        size_t at = answer.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : answer.substr(at + 4);
    };
    EXPECT_EQ(body(ask("/")), "<p>page</p>");
    EXPECT_EQ(body(ask("/lang/atlas_da.png")), "PNG");
    // A null encoding means that the header must be missing altogether. The three files differ in
    // content, so the body shows which was sent: "gzip, deflate, br" gets BROTLI although gzip is
    // named first.
    struct Coding {
        const char *accept;
        const char *body;
        const char *encoding;
    } codings[] = {
        {"", "plain();", nullptr},
        {"Accept-Encoding: gzip, deflate, br\r\n", "BROTLI", "Content-Encoding: br"},
        {"Accept-Encoding: gzip\r\n", "GZIP", "Content-Encoding: gzip"},
        {"Accept-Encoding: br;q=0, gzip;q=0.5\r\n", "GZIP", "Content-Encoding: gzip"},
        {"Accept-Encoding: identity\r\n", "plain();", nullptr},
    };
    for (const Coding &k : codings) {
        std::string a = ask("/page.js", k.accept);
        EXPECT_EQ(body(a), k.body) << k.accept << a;
        if (k.encoding)
            EXPECT_NE(a.find(k.encoding), std::string::npos) << a;
        else
            EXPECT_EQ(a.find("Content-Encoding"), std::string::npos) << a;
    }
    for (const char *path : {"/../secret.txt", "/%2e%2e/secret.txt", "/lang/../../secret.txt",
                             "/lang/%2e%2e%2f%2e%2e%2fsecret.txt", "/..%2fsecret.txt", "/link.txt", "/lang/..",
                             "/..\\secret.txt", "/%00", "//etc/passwd", "/.%2e/secret.txt"}) {
        std::string a = ask(path);
        EXPECT_EQ(a.find("SECRET"), std::string::npos) << path << "\n" << a;
        // rfind with position 0 tests only the start of the answer. Both statuses are right:
        // web_file gives 400 for dot steps and 404 for the link that leads outside.
        EXPECT_TRUE(a.rfind("HTTP/1.1 404", 0) == 0 || a.rfind("HTTP/1.1 400", 0) == 0) << path << "\n" << a;
    }
    // the API beside the files
    httplib::Client c = client();
    EXPECT_EQ(get(c, "/api/scores").status, 200);
    EXPECT_EQ(get(c, "/healthz").status, 200);
}

TEST_F(SqliteServer, TenThousandSubmissionsFromOneAddressAreRateLimited) {
    start();  // the default: 30 a minute
    const int THREADS = 4, EACH = 2500;
    std::atomic<int> passed{0}, limited{0}, other{0}, bad_retry{0};
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < THREADS; t++) {
        clients.emplace_back([&] {
            httplib::Client c("127.0.0.1", server.port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            for (int i = 0; i < EACH; i++) {
                Answer a = post(c, body_of("flood", "not a recording\n"));
                if (a.status == 429) {
                    limited++;
                    // atoi gives 0 for an empty or unreadable header, so a missing Retry-After
                    // counts as bad too.
                    if (atoi(a.retry_after.c_str()) < 1) bad_retry++;
                } else if (a.status == 422) {
                    passed++;
                } else {
                    other++;
                }
            }
        });
    }
    // the server answers others while the flood goes on
    httplib::Client c = client();
    for (int i = 0; i < 5; i++) {
        auto h0 = std::chrono::steady_clock::now();
        EXPECT_EQ(get(c, "/healthz").status, 200);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - h0).count(), 1.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (auto &t : clients) t.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(bad_retry, 0);
    EXPECT_EQ(passed + limited, THREADS * EACH);
    // 30 at once, then one every two seconds
    EXPECT_GE(passed, 30);
    // For a flood of 10 seconds the bound is 30 + 5 + 1 = 36; the extra one allows for the
    // division rounding down.
    EXPECT_LE(passed, 30 + (int)(seconds / 2) + 1) << seconds << " s";
    std::string metrics = get(c, "/metrics").body;
    // The server's own counter must equal the number of 429 answers the clients saw.
    EXPECT_NE(metrics.find("pjokflyv_rejections_total{reason=\"rate_limited\"} " + std::to_string(limited.load())),
              std::string::npos)
        << metrics;
}

TEST_F(SqliteServer, TheLongestGameFitsAndFullSlotsAnswer503) {
    const std::string longest = read_text(longest_recording());
    // Above 2 MiB the post would be refused with 413, and neither of the outcomes below could be
    // seen.
    ASSERT_LT(body_of("x", longest).size(), (size_t)(2 << 20));
    // A single slot for checks, so that some of the six clients sending at once find it taken.
    start({"--rate", "0", "--checks", "1"});
    std::atomic<int> created{0}, busy{0}, other{0}, retry{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 6; t++) {
        clients.emplace_back([&] {
            httplib::Client c("127.0.0.1", server.port);
            c.set_read_timeout(60, 0);
            Answer a = post(c, body_of("long", longest));
            // A copy that arrives after the first one has been ranked gets 200, so both statuses
            // count as success.
            if (a.status == 201 || a.status == 200) created++;
            else if (a.status == 503) busy++, retry += a.retry_after == "1";
            else other++;
        });
    }
    for (auto &t : clients) t.join();
    EXPECT_GE(created, 1);
    EXPECT_GE(busy, 1);
    EXPECT_EQ(retry, busy.load());
    EXPECT_EQ(other, 0);
    httplib::Client c = client();
    Answer list = get(c, "/api/scores?autopilot=1");
    // Six copies of one game must leave one entry, however many were let in.
    ASSERT_EQ(list.j["total"], 1) << list.body;
    EXPECT_EQ(list.j["entries"][0]["steps"], 200000);
}

}  // namespace

namespace {

// a client that sends half a request and waits is cut off after the timeout
TEST_F(SqliteServer, SlowClientsAreCutOff) {
    start({"--timeout", "1"});
    int s = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)server.port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, (struct sockaddr *)&addr, sizeof addr), 0);
    // The header announces 100 bytes but only 8 follow, so the server is left waiting for 92. The
    // send below leaves out the literal's final NUL, which would count as a ninth.
    const char half[] = "POST /api/scores HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"name\":";
    ASSERT_GT(send(s, half, sizeof half - 1, MSG_NOSIGNAL), 0);
    auto t0 = std::chrono::steady_clock::now();
    struct pollfd p = {s, POLLIN, 0};
    char buf[512];
    // Starts above 0 so that a poll that times out before any recv still leaves n positive and
    // fails the check below.
    ssize_t n = 1;
    // the answer (if any) and then the end of the connection
    while (poll(&p, 1, 5000) > 0 && (n = recv(s, buf, sizeof buf, 0)) > 0) {
    }
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    close(s);
    // 0 is an orderly close and -1 an error such as a reset; a positive n means that the last poll
    // ran out with the connection open.
    EXPECT_LE(n, 0) << "the connection is still open";
    EXPECT_LT(waited, 4.0);
    httplib::Client c = client();
    EXPECT_EQ(get(c, "/healthz").status, 200);
}

}  // namespace
