// limits.h -- bounded work: submissions per address and checks at once.
// Each lives for the server's run; safe from any thread.
#pragma once

#include <string>

// 0 when the address may submit now, else the seconds until it may; each
// allowed call uses one of per_minute submissions (refilled evenly)
int rate_limit_wait(const std::string &address, int per_minute);

// a slot for one check, or false at once when all max slots are taken
bool check_slot_take(int max);
void check_slot_give(void);
