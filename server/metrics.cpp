/*
 * Counts requests, refusals and replay times in one struct and prints them on demand. The counting
 * calls and metrics_text take the same mutex, so a printout shows all counters at a single moment.
 * The maps are ordered, which keeps the lines in the same order from one printout to the next.
 */
#include "server/metrics.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <utility>

namespace {

// Upper bounds in seconds, in ascending order; BUCKET_COUNT and the array of counters follow the
// length of this list.
const double BUCKETS[] = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.5, 5.0};
enum { BUCKET_COUNT = sizeof BUCKETS / sizeof BUCKETS[0] };

struct Metrics {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, long long> requests;  // (method route, status)
    std::map<std::string, long long> rejections;
    long long verifications = 0;
    long long buckets[BUCKET_COUNT] = {};
    double seconds_sum = 0.0;
};

Metrics metrics;

}  // namespace

void count_request(const std::string &method, const char *route, int status) {
    // a method of our own naming only: nobody grows the table with made-up ones
    static const char *const KNOWN[] = {"GET", "POST", "HEAD", "PUT", "DELETE", "OPTIONS", "PATCH"};
    const char *m = "other";
    for (const char *k : KNOWN)
        if (method == k) m = k;
    std::lock_guard<std::mutex> hold(metrics.mutex);
    metrics.requests[{std::string(m) + " " + route, status}]++;
}

void count_verification(double seconds) {
    std::lock_guard<std::mutex> hold(metrics.mutex);
    metrics.verifications++;
    metrics.seconds_sum += seconds;
    // Buckets are cumulative, as Prometheus expects: a replay of 0.03 seconds is added to the 0.05
    // bucket and to the six above it, but to none below.
    for (int i = 0; i < BUCKET_COUNT; i++)
        if (seconds <= BUCKETS[i]) metrics.buckets[i]++;
}

void count_rejection(const char *reason) {
    std::lock_guard<std::mutex> hold(metrics.mutex);
    // A new reason starts from zero. It is later printed as a label value without escaping, so it
    // must not hold quotes, backslashes or line breaks.
    metrics.rejections[reason]++;
}

std::string metrics_text(void) {
    std::lock_guard<std::mutex> hold(metrics.mutex);
    std::string out;
    char line[256];
    out += "# HELP pjokflyv_requests_total HTTP requests answered, by route and status.\n";
    out += "# TYPE pjokflyv_requests_total counter\n";
    for (const auto &r : metrics.requests) {
        const std::string &key = r.first.first;
        // Undoes the joining in count_request. No method name there holds a space, so the first
        // one ends the method: "GET /scores" gives GET and /scores.
        size_t space = key.find(' ');
        snprintf(line, sizeof line, "pjokflyv_requests_total{method=\"%s\",route=\"%s\",status=\"%d\"} %lld\n",
                 key.substr(0, space).c_str(), key.c_str() + space + 1, r.first.second, r.second);
        out += line;
    }
    out += "# HELP pjokflyv_verifications_total Recordings replayed.\n";
    out += "# TYPE pjokflyv_verifications_total counter\n";
    snprintf(line, sizeof line, "pjokflyv_verifications_total %lld\n", metrics.verifications);
    out += line;
    out += "# HELP pjokflyv_rejections_total Submissions refused, by reason.\n";
    out += "# TYPE pjokflyv_rejections_total counter\n";
    for (const auto &r : metrics.rejections) {
        snprintf(line, sizeof line, "pjokflyv_rejections_total{reason=\"%s\"} %lld\n", r.first.c_str(), r.second);
        out += line;
    }
    out += "# HELP pjokflyv_verification_seconds Time to replay one recording.\n";
    out += "# TYPE pjokflyv_verification_seconds histogram\n";
    for (int i = 0; i < BUCKET_COUNT; i++) {
        snprintf(line, sizeof line, "pjokflyv_verification_seconds_bucket{le=\"%g\"} %lld\n", BUCKETS[i],
                 metrics.buckets[i]);
        out += line;
    }
    // The last bucket takes in every replay, so it repeats the total; those above 5 seconds show
    // up only here.
    snprintf(line, sizeof line, "pjokflyv_verification_seconds_bucket{le=\"+Inf\"} %lld\n", metrics.verifications);
    out += line;
    snprintf(line, sizeof line, "pjokflyv_verification_seconds_sum %.6f\n", metrics.seconds_sum);
    out += line;
    snprintf(line, sizeof line, "pjokflyv_verification_seconds_count %lld\n", metrics.verifications);
    out += line;
    return out;
}
