// request.h -- the parts of a request the server reads itself: the body of
// a submission and the numbers of a query. Nothing here throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// a POST /api/scores body: {"name": NAME, "recording": TEXT}; lives as long
// as its request
struct Submission {
    std::string name;
    std::string recording;
};

// false with *why when the body is not a JSON object with the string fields
// "name" and "recording" (other fields are ignored; none may be given twice)
bool parse_submission(const char *body, size_t length, Submission *out, std::string *why);

// a query number such as limit=20: decimal digits only, at most max; false
// when it is something else
bool parse_count(const std::string &text, int64_t max, int64_t *out);

// "ADDR:PORT" (the address may be [v6]); false when it is not that
bool parse_listen(const std::string &text, std::string *host, int *port);
