/*
 * Turns entries into text in two forms, an HTML page and one-line JSON. scores_page builds both
 * its tables with table(), which passes the stored texts through html_escape. The JSON functions
 * all write through dump(), and those for entries take their fields from entry_object(). Nothing
 * is kept between calls.
 */
#include "server/pages.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace {

// The single list of an entry's JSON fields, used for one entry and for lists alike, so a field
// added here appears in both. The share is rounded to four decimals: 0.123456 becomes 1235 / 10000
// = 0.1235. The recording is given as a path, not as its contents.
nlohmann::json entry_object(const Entry &e) {
    return nlohmann::json{{"id", e.id},
                          {"rank", e.rank},
                          {"name", e.name},
                          {"score", e.score},
                          {"level", e.level},
                          {"start_level", e.start_level},
                          {"steps", e.steps},
                          {"rescued", e.rescued},
                          {"lives", e.lives},
                          {"phase", e.phase},
                          {"autopilot", e.autopilot != 0},
                          {"autopilot_share", std::round(e.autopilot_share * 10000.0) / 10000.0},
                          {"revision", e.revision},
                          {"result_line", e.result_line},
                          {"date", e.created},
                          {"recording", "/api/scores/" + std::to_string(e.id) + "/recording"}};
}

// names are checked UTF-8, but a dump must never throw
std::string dump(const nlohmann::json &j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Rows keep the order of entries, and the rank shown is the entry's own. title is written without
// escaping, so it has to be fixed text.
void table(std::string *out, const char *title, const std::vector<Entry> &entries) {
    *out += "<h2>";
    *out += title;
    *out += "</h2>\n<table>\n<tr><th>#</th><th>name</th><th>points</th><th>level</th><th>steps</th><th>date</th>"
            "<th></th></tr>\n";
    char buf[160];
    for (const Entry &e : entries) {
        // Only numbers go through buf. Name and date are appended directly, so their length is not
        // bound by its size.
        snprintf(buf, sizeof buf, "<tr><td>%lld</td><td>", (long long)e.rank);
        *out += buf;
        *out += html_escape(e.name);
        snprintf(buf, sizeof buf, "</td><td>%d</td><td>%d</td><td>%d</td><td>", e.score, e.level, e.steps);
        *out += buf;
        *out += html_escape(e.created);
        snprintf(buf, sizeof buf, "</td><td><a href=\"/api/scores/%lld/recording\">recording</a></td></tr>\n",
                 (long long)e.id);
        *out += buf;
    }
    // The 7 matches the header's cells and has to change with them.
    if (entries.empty()) *out += "<tr><td colspan=\"7\">no entries yet</td></tr>\n";
    *out += "</table>\n";
}

}  // namespace

std::string html_escape(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once, so the ampersand of an inserted entity is not
    // escaped again.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string scores_page(const std::vector<Entry> &played, const std::vector<Entry> &autopilot, int32_t revision) {
    std::string out =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Pjokflyv high scores</title>\n"
        "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
        "td,th{padding:.2em .8em;text-align:left}tr:nth-child(even){background:#eee}</style></head>\n"
        "<body><h1>Pjokflyv high scores</h1>\n";
    char buf[120];
    snprintf(buf, sizeof buf, "<p>Every score here was replayed by the server (simulation revision %d).</p>\n",
             revision);
    out += buf;
    table(&out, "Pilots", played);
    table(&out, "Flown by the autopilot", autopilot);
    out += "</body></html>\n";
    return out;
}

std::string entry_json(const Entry &e) { return dump(entry_object(e)); }

// total is written as the caller gives it and may exceed the length of the list, for instance when
// only part of the table is sent.
std::string entries_json(const std::vector<Entry> &entries, int64_t total) {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry &e : entries) list.push_back(entry_object(e));
    return dump(nlohmann::json{{"entries", list}, {"total", total}});
}

std::string error_json(const std::string &why) { return dump(nlohmann::json{{"error", why}}); }
