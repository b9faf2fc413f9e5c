/*
 * Parses text from outside: a submission's body, a decimal count and a listen address.
 * parse_submission streams the body through SubmissionReader, which keeps two strings and stops at
 * the first error, so no JSON tree is built. On failure parse_count and parse_listen leave their
 * outputs alone, while parse_submission has already cleared its own and may have filled part of
 * it.
 */
#include "server/request.h"

#include <nlohmann/json.hpp>

namespace {

enum { MAX_DEPTH = 16 };

// reads the two fields at the top level and skips everything else
struct SubmissionReader : nlohmann::json_sax<nlohmann::json> {
    Submission *out;
    std::string *why;
    int depth = 0;
    int field = 0;  // 1 name, 2 recording, 0 another key
    bool have_name = false, have_recording = false;
    bool top_is_object = false;

    bool fail(const char *reason) {
        *why = reason;
        return false;
    }
    // Shared by all values that are not strings. They are refused as the body itself or as one of
    // the two fields; under other keys or deeper down they are skipped.
    bool value_here() {
        if (depth == 0) return fail("the body must be a JSON object");
        if (depth == 1 && field != 0) return fail("\"name\" and \"recording\" must be strings");
        return true;
    }
    bool null() override { return value_here(); }
    bool boolean(bool) override { return value_here(); }
    bool number_integer(number_integer_t) override { return value_here(); }
    bool number_unsigned(number_unsigned_t) override { return value_here(); }
    bool number_float(number_float_t, const string_t &) override { return value_here(); }
    bool binary(binary_t &) override { return value_here(); }
    bool string(string_t &s) override {
        if (depth == 0) return fail("the body must be a JSON object");
        // Moved rather than copied, since a recording can be long.
        if (depth == 1 && field == 1) out->name = std::move(s);
        if (depth == 1 && field == 2) out->recording = std::move(s);
        return true;
    }
    bool open(void) {
        if (depth == 0) top_is_object = true;
        if (depth == 1 && field != 0) return fail("\"name\" and \"recording\" must be strings");
        // The body's own object counts as level 1, so 16 levels pass and the 17th is refused.
        if (++depth > MAX_DEPTH) return fail("the body is nested too deeply");
        return true;
    }
    bool start_object(std::size_t) override {
        bool ok = open();
        return ok;
    }
    bool start_array(std::size_t) override {
        if (depth == 0) return fail("the body must be a JSON object");
        return open();
    }
    bool end_object() override {
        depth--;
        return true;
    }
    bool end_array() override {
        depth--;
        return true;
    }
    bool key(string_t &k) override {
        // Keys of nested objects are passed over, so a "name" inside another field neither counts
        // nor clashes.
        if (depth != 1) return true;
        field = 0;
        if (k == "name") {
            if (have_name) return fail("\"name\" is given twice");
            have_name = true;
            field = 1;
        } else if (k == "recording") {
            if (have_recording) return fail("\"recording\" is given twice");
            have_recording = true;
            field = 2;
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &) override {
        *why = "the body is not valid JSON (at byte " + std::to_string(position) + ")";
        return false;
    }
};

}  // namespace

bool parse_submission(const char *body, size_t length, Submission *out, std::string *why) {
    *out = Submission{};
    why->clear();
    if (length == 0) {
        *why = "the body is empty: send {\"name\": ..., \"recording\": ...}";
        return false;
    }
    SubmissionReader reader;
    reader.out = out;
    reader.why = why;
    bool ok = false;
    try {
        // When a callback returns false, parsing stops without a call to parse_error, so the
        // reason set by fail() survives.
        ok = nlohmann::json::sax_parse(body, body + length, &reader);
    } catch (...) {
        ok = false;
        if (why->empty()) *why = "the body is not valid JSON";
    }
    if (!ok) {
        if (why->empty()) *why = "the body is not valid JSON";
        return false;
    }
    if (!reader.top_is_object) {
        *why = "the body must be a JSON object";
        return false;
    }
    // The flags are set by the keys alone, but a value that is not a string has already failed, so
    // both set means both texts were stored.
    if (!reader.have_name || !reader.have_recording) {
        *why = "the body needs both \"name\" and \"recording\"";
        return false;
    }
    return true;
}

bool parse_count(const std::string &text, int64_t max, int64_t *out) {
    // Eighteen digits reach at most 10^18 - 1, which fits an int64_t, so the sum below cannot
    // overflow. Leading zeros count as digits too.
    if (text.empty() || text.size() > 18) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    *out = v;
    return true;
}

bool parse_listen(const std::string &text, std::string *host, int *port) {
    // The last colon separates the port: [::1]:8080 gives the host ::1, its brackets removed, and
    // port 8080. Without brackets ::1:80 is refused, as it could be an address with no port.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string h = text.substr(0, colon);
    if (h.front() == '[') {
        if (h.size() < 3 || h.back() != ']') return false;
        h = h.substr(1, h.size() - 2);
    } else if (h.find(':') != std::string::npos) {
        return false;
    }
    int64_t p = 0;
    if (!parse_count(text.substr(colon + 1), 65535, &p)) return false;
    *host = h;
    *port = (int)p;
    return true;
}
