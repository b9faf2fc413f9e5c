/*
 * Holds two separate limits: a token bucket per address, kept in a map under one mutex, and an
 * atomic count of the checks now running. A bucket is refilled only when its own address calls,
 * from the time passed since the last call, so no timer runs. Each true from check_slot_take must
 * be matched by one check_slot_give, or that slot stays taken until exit.
 */
#include "server/limits.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace {

struct Bucket {
    double tokens;
    double last;  // seconds
};

enum { MAX_ADDRESSES = 100000 };

std::mutex rate_mutex;
std::unordered_map<std::string, Bucket> buckets;
std::atomic<int> checks_running{0};

double now_seconds(void) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int rate_limit_wait(const std::string &address, int per_minute) {
    if (per_minute <= 0) return 0;
    const double rate = per_minute / 60.0;
    const double now = now_seconds();
    std::lock_guard<std::mutex> hold(rate_mutex);
    // a full bucket says nothing more than a missing one
    if (buckets.size() >= MAX_ADDRESSES) {
        for (auto it = buckets.begin(); it != buckets.end();) {
            if (it->second.tokens + (now - it->second.last) * rate >= per_minute)
                it = buckets.erase(it);
            else
                ++it;
        }
    }
    auto found = buckets.find(address);
    if (found == buckets.end()) {
        // a table full of busy addresses is left alone; the new one waits its turn
        if (buckets.size() >= MAX_ADDRESSES) return 60;
        found = buckets.emplace(address, Bucket{(double)per_minute, now}).first;
    }
    Bucket &b = found->second;
    b.tokens = std::fmin((double)per_minute, b.tokens + (now - b.last) * rate);
    b.last = now;
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    // An empty bucket at 30 a minute refills 0.5 tokens a second, so the wait is 1.0 / 0.5 = 2
    // seconds.
    int wait = (int)std::ceil((1.0 - b.tokens) / rate);
    return wait < 1 ? 1 : wait;
}

bool check_slot_take(int max) {
    int n = checks_running.load();
    // A failed exchange reloads n, so the limit is tested again before the next try.
    while (n < max)
        if (checks_running.compare_exchange_weak(n, n + 1)) return true;
    return false;
}

void check_slot_give(void) { checks_running.fetch_sub(1); }
