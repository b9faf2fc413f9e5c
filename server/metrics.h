// metrics.h -- counters for GET /metrics, in the Prometheus text format.
// One set for the process, from start to exit; safe from any thread.
#pragma once

#include <string>

// a request answered: its method, route (the pattern, e.g. "/api/scores/:id") and status
void count_request(const std::string &method, const char *route, int status);
// a recording checked (accepted or not) and how long it took
void count_verification(double seconds);
// a submission refused, by a short reason ("mismatch", "unreadable", "name",
// "body", "rate_limited", "busy", "database")
void count_rejection(const char *reason);
std::string metrics_text(void);
