// pjokflyv-server as a real process on a real database: SQLite in a
// temporary file, PostgreSQL in a throwaway cluster.
#include <dirent.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "server/tests/fixture.h"

namespace {

// TearDown runs once, after the tests of the program have finished, so the recordings they share
// stay on disk until then.
struct RecordingsGone : testing::Environment {
    void TearDown() override { remove_recordings(); }
};
// The initialiser registers the environment before the tests run, and googletest takes ownership
// of the object, so nothing here deletes it.
testing::Environment *const recordings_gone = testing::AddGlobalTestEnvironment(new RecordingsGone);

// Follows three games from submission through the list, the single entry, the stored recording,
// the HTML page and the metrics. The expected ranks and counts depend on the posts made here, so a
// post added in between changes the numbers further down.
TEST_F(SqliteServer, RanksVerifiedGamesAndServesThem) {
    const Recordings &r = recordings();
    start({"--rate", "0"});
    httplib::Client c = client();
    const std::string bot = read_text(r.bot7200), human1 = read_text(r.golden_level1),
                      human6 = read_text(r.golden_level6);

    Answer a = post(c, body_of("Ada", human1));
    ASSERT_EQ(a.status, 201) << a.body;
    EXPECT_EQ(a.j["name"], "Ada");
    EXPECT_EQ(a.j["score"], 1000);  // the golden result of the script
    EXPECT_EQ(a.j["level"], 2);
    EXPECT_EQ(a.j["steps"], 2681);
    EXPECT_EQ(a.j["autopilot"], false);
    EXPECT_EQ(a.j["rank"], 1);
    const int64_t ada = a.j["id"];

    Answer b = post(c, body_of("Bo", human6));
    ASSERT_EQ(b.status, 201) << b.body;
    EXPECT_EQ(b.j["score"], 650);
    EXPECT_EQ(b.j["level"], 7);
    EXPECT_EQ(b.j["rank"], 2);

    // the same game again, under another name: the entry already there
    Answer again = post(c, body_of("Cy", human1));
    // A duplicate is not an error: it gets 200 instead of 201, with the first id and name. It adds
    // a 200 to the metrics below but no entry to the list.
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.j["id"], ada);
    EXPECT_EQ(again.j["name"], "Ada");

    // the autopilot's game is marked and listed apart
    Answer robot = post(c, body_of("", bot));
    ASSERT_EQ(robot.status, 201) << robot.body;
    EXPECT_EQ(robot.j["autopilot"], true);
    EXPECT_EQ(robot.j["name"], "Pjok");
    EXPECT_EQ(robot.j["rank"], 1);

    Answer list = get(c, "/api/scores");
    ASSERT_EQ(list.status, 200);
    // Three games are stored by now, but the default list holds the two flown by hand; the
    // autopilot's needs autopilot=1.
    ASSERT_EQ(list.j["entries"].size(), 2u) << list.body;
    EXPECT_EQ(list.j["entries"][0]["name"], "Ada");
    EXPECT_EQ(list.j["entries"][1]["name"], "Bo");
    EXPECT_EQ(list.j["entries"][1]["rank"], 2);
    EXPECT_EQ(get(c, "/api/scores?autopilot=1").j["entries"][0]["id"], robot.j["id"]);
    Answer page2 = get(c, "/api/scores?limit=1&offset=1");
    ASSERT_EQ(page2.j["entries"].size(), 1u);
    // The offset of 1 skips Ada. The rank still counts from the top of the whole list, and total
    // is the size of that list and not of the page.
    EXPECT_EQ(page2.j["entries"][0]["rank"], 2);
    EXPECT_EQ(page2.j["total"], 2);
    for (const char *bad : {"/api/scores?limit=-1", "/api/scores?limit=x", "/api/scores?offset=1e3",
                            "/api/scores?limit=100000"})
        EXPECT_EQ(get(c, bad).status, 400) << bad;

    Answer one = get(c, "/api/scores/" + std::to_string(ada));
    EXPECT_EQ(one.status, 200);
    EXPECT_EQ(one.j["rank"], 1);
    EXPECT_EQ(one.j["result_line"], "tilstand 1, bane 2, point 1000, liv 2, ombord 0, reddet 0/2");
    EXPECT_EQ(get(c, "/api/scores/999999").status, 404);
    // An id that is no number is answered like an unknown one, with 404, unlike the bad list
    // parameters above, which give 400.
    EXPECT_EQ(get(c, "/api/scores/abc").status, 404);

    // the stored recording is the one sent, and the game replays it to its end line
    Answer rec = get(c, "/api/scores/" + std::to_string(ada) + "/recording");
    EXPECT_EQ(rec.body, human1);
    write_text(dir + "/back.txt", rec.body);
    std::string out;
    // The game program replays the text that came back, as a second judge beside the server's own
    // check.
    EXPECT_EQ(run_program({PJOK_GAME, "--afspil", dir + "/back.txt", "--test", "100000", "--ud", dir}, &out), 0)
        << out;
    EXPECT_NE(out.find("agrees"), std::string::npos) << out;

    EXPECT_EQ(get(c, "/healthz").status, 200);
    std::string html = get(c, "/scores").body;
    EXPECT_NE(html.find("Flown by the autopilot"), std::string::npos);
    EXPECT_NE(html.find(">Bo<"), std::string::npos);
    // Without --web the root path serves the score page.
    EXPECT_EQ(get(c, "/").body, html);
    std::string metrics = get(c, "/metrics").body;
    // The three 201s are Ada, Bo and the autopilot; the 200 is the repeat. The +Inf bucket of a
    // histogram counts every observation, so it must equal the _count line.
    for (const char *line : {"pjokflyv_requests_total{method=\"POST\",route=\"/api/scores\",status=\"201\"} 3",
                             "pjokflyv_requests_total{method=\"POST\",route=\"/api/scores\",status=\"200\"} 1",
                             // the game sent twice is replayed once
                             "pjokflyv_verifications_total 3", "pjokflyv_verification_seconds_count 3",
                             "pjokflyv_verification_seconds_bucket{le=\"+Inf\"} 3"})
        EXPECT_NE(metrics.find(line), std::string::npos) << line << "\n" << metrics;
}

TEST_F(SqliteServer, TiesGoToTheEarlierEntryAndRemoveDeletes) {
    const Recordings &r = recordings();
    start({"--rate", "0"});
    httplib::Client c = client();
    std::vector<int64_t> ids;
    for (int k = 0; k < 3; k++) {
        Answer a = post(c, body_of("p" + std::to_string(k), read_text(r.short_games[(size_t)k])));
        ASSERT_EQ(a.status, 201) << a.body;
        ids.push_back(a.j["id"]);
    }
    Answer list = get(c, "/api/scores?autopilot=1");
    ASSERT_EQ(list.j["entries"].size(), 3u);
    // the short games all end with 0 points
    for (size_t k = 0; k < 3; k++) EXPECT_EQ(list.j["entries"][k]["id"], ids[k]);

    std::string out;
    // The command is given the database itself while the server is running, and the requests below
    // must see the change.
    EXPECT_EQ(run_program({PJOK_SERVER, "remove", std::to_string(ids[1]), "--db", db}, &out), 0) << out;
    EXPECT_EQ(run_program({PJOK_SERVER, "remove", std::to_string(ids[1]), "--db", db}, &out), 1) << out;
    EXPECT_NE(out.find("no entry"), std::string::npos) << out;
    EXPECT_EQ(get(c, "/api/scores/" + std::to_string(ids[1])).status, 404);
    // The third entry moves up from rank 3 to 2 once the one before it is gone.
    EXPECT_EQ(get(c, "/api/scores/" + std::to_string(ids[2])).j["rank"], 2);
}

TEST_F(SqliteServer, SubmitCommandSendsADesktopRecording) {
    const Recordings &r = recordings();
    start();
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port);
    std::string out;
    EXPECT_EQ(run_program({PJOK_SERVER, "submit", url, r.golden_level6, "Kim"}, &out), 0) << out;
    EXPECT_NE(out.find("Kim: rank 1, 650 points, level 7"), std::string::npos) << out;
    // a forged end line is refused with its reason
    std::string forged = read_text(r.golden_level6);
    // 9 is the length of "point 650". Only the claimed points change, so the inputs still replay
    // to 650.
    forged.replace(forged.find("point 650"), 9, "point 9650");
    write_text(dir + "/forged.txt", forged);
    EXPECT_EQ(run_program({PJOK_SERVER, "submit", url, dir + "/forged.txt", "Kim"}, &out), 1);
    EXPECT_NE(out.find("the recording ends with 9650 points but replays to 650"), std::string::npos) << out;
    // A file that cannot be read fails with the same exit status, and the output must name it.
    EXPECT_EQ(run_program({PJOK_SERVER, "submit", url, dir + "/missing.txt", "Kim"}, &out), 1);
    EXPECT_NE(out.find("missing.txt"), std::string::npos) << out;
}

}  // namespace
