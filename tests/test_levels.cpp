// The level table: its stated shape, and a digest of every value taken
// independently from the printed table when it was typed in.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"

// Adds one value to a 32-bit FNV-1a hash, low byte first whatever the machine's byte order. The
// cast gives negative values a defined pattern: -1 goes in as four bytes of 0xff.
static uint32_t fnv_word(uint32_t h, int32_t v) {
    for (int b = 0; b < 4; b++) {
        h ^= ((uint32_t)v >> (8 * b)) & 0xffu;
        h *= 16777619u;
    }
    return h;
}

TEST(LevelTable, DigestMatchesThePrintedTable) {
    uint32_t h = 2166136261u;
    int count = 0;
    auto add = [&](int32_t v) {
        h = fnv_word(h, v);
        count++;
    };
    // The order of the add calls is part of the digest. Each count goes in before its list, so
    // moving an entry from one list to the next changes the result, and array slots beyond a count
    // are not covered.
    for (const LevelDef &d : LEVEL_TABLE) {
        add(d.house_count);
        for (int i = 0; i < d.house_count; i++) {
            add(d.houses[i].x);
            add(d.houses[i].columns);
            add(d.houses[i].floors);
        }
        add(d.people_count);
        for (int i = 0; i < d.people_count; i++) {
            add(d.people[i].house);
            add(d.people[i].column);
            add(d.people[i].floor);
        }
        add(d.fire_count);
        for (int i = 0; i < d.fire_count; i++) {
            add(d.fires[i].house);
            add(d.fires[i].column);
            add(d.fires[i].floor);
        }
        // Wind goes in as whole hundredths, so 0.55f counts as 55 and its inexact float value does
        // not matter.
        add((int32_t)lroundf(d.wind_strength * 100.0f));
        add(d.spread_period);
        add(d.patience_base);
        add(d.required);
        add(d.pad_x);
        add(d.embers);
    }
    EXPECT_EQ(count, 2589);
    EXPECT_EQ(h, 0x53391581u);
}

TEST(LevelTable, RowsKeepTheirShape) {
    for (int n = 0; n < LEVEL_COUNT; n++) {
        SCOPED_TRACE(n + 1);
        const LevelDef &d = LEVEL_TABLE[n];
        // The counts are asserted, not just expected, because the loops below use them as array
        // bounds.
        ASSERT_GE(d.house_count, 2);
        ASSERT_LE(d.house_count, 4);
        ASSERT_GE(d.people_count, 3);
        ASSERT_LE(d.people_count, 12);
        ASSERT_GE(d.fire_count, 1);
        ASSERT_LE(d.fire_count, 5);
        // On levels 4, 8, 12 and so on the pad is at the right and the houses start at 30; on the
        // others the pad is at the left and they start at 200.
        bool right_pad = (n + 1) % 4 == 0;
        EXPECT_EQ(d.pad_x, right_pad ? 875 : 85);
        EXPECT_EQ(d.houses[0].x, right_pad ? 30 : 200);
        // n counts from 0, so embers begin on level 19 and, in the next check, wind on level 6.
        EXPECT_EQ(d.embers, n >= 18 ? 1 : 0);
        EXPECT_EQ(d.wind_strength > 0.0f, n >= 5);
        if (n > 0) {
            EXPECT_LT(d.spread_period, LEVEL_TABLE[n - 1].spread_period);
            EXPECT_GE(d.required, LEVEL_TABLE[n - 1].required);
        }
        for (int h = 0; h < d.house_count; h++) {
            EXPECT_GE(d.houses[h].columns, 2);
            EXPECT_LE(d.houses[h].columns, 4);
            EXPECT_GE(d.houses[h].floors, 3);
            EXPECT_LE(d.houses[h].floors, 7);
            if (h > 0) {
                const HouseDef &prev = d.houses[h - 1];
                // A column is 56 wide: a house at 200 with 3 columns ends at 368, so the next one
                // must start at 369 or later.
                EXPECT_GT(d.houses[h].x, prev.x + 56 * prev.columns) << "houses overlap";
            }
        }
        for (int i = 0; i < d.people_count; i++) {
            const PersonDef &p = d.people[i];
            ASSERT_LT(p.house, d.house_count);
            EXPECT_LT(p.column, d.houses[p.house].columns);
            // A person may have floor -1, one below the lowest floor of a house, while a fire must
            // be at 0 or above.
            EXPECT_GE(p.floor, -1);
            EXPECT_LT(p.floor, d.houses[p.house].floors);
        }
        for (int i = 0; i < d.fire_count; i++) {
            const FireDef &f = d.fires[i];
            ASSERT_LT(f.house, d.house_count);
            EXPECT_LT(f.column, d.houses[f.house].columns);
            EXPECT_GE(f.floor, 0);
            EXPECT_LT(f.floor, d.houses[f.house].floors);
        }
    }
    EXPECT_EQ(LEVEL_TABLE[0].spread_period, 900);
    EXPECT_EQ(LEVEL_TABLE[49].spread_period, 430);
    EXPECT_EQ(LEVEL_TABLE[0].required, 2);
    EXPECT_EQ(LEVEL_TABLE[49].required, 6);
    EXPECT_EQ(LEVEL_TABLE[31].wind_strength, 0.55f);
}
