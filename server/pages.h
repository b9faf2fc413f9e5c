// pages.h -- the plain HTML table (GET /scores) and the JSON of an entry.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

// text safe inside HTML elements and quoted attributes
std::string html_escape(const std::string &text);
// the whole page: the table of human play, then the autopilot's apart
std::string scores_page(const std::vector<Entry> &played, const std::vector<Entry> &autopilot, int32_t revision);
// {"id": ..., "rank": ..., "name": ..., ...}, one line
std::string entry_json(const Entry &e);
std::string entries_json(const std::vector<Entry> &entries, int64_t total);
// {"error": why}
std::string error_json(const std::string &why);
