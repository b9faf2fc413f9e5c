// Finding a language by code or locale name, and the choice at start-up.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "text/language.h"

// Case does not matter, - stands for _, and what follows . or @ is dropped. An unknown region
// falls back to its language, so pt_PT gives pt. Some codes lead to another row: nn and no to nb,
// fo and kl to da, ru to uk. Three-letter codes such as eng and fil must not match by their first
// two letters.
TEST(Language, FindByCodeOrLocaleName) {
    struct {
        const char *name;
        int index;
    } cases[] = {
        {"pt_BR", 12}, {"pt-br", 12},  {"PT_BR.UTF-8", 12}, {"pt", 11},     {"pt_PT", 11},
        {"pt_", 11},   {"PT", 11},     {"nn_NO", 2},        {"no", 2},      {"fo_FO", 0},
        {"kl", 0},     {"iw_IL", 20},  {"in_ID", 28},       {"zh_TW", 31},  {"POSIX", -1},
        {"eng", -1},   {"_en", -1},    {"", -1},            {nullptr, -1},  {"ru_RU.UTF-8", 19},
        {"en_US.UTF-8", 5}, {"de", 6}, {"sv@latin", 1},     {"fil", -1},
    };
    for (auto &c : cases) {
        choose_language("en");  // clears the flag
        EXPECT_EQ(find_language(c.name), c.index) << (c.name ? c.name : "(null)");
        EXPECT_EQ(russian_locale_detected(), 0) << "finding is not choosing: " << (c.name ? c.name : "(null)");
    }
}

TEST(Language, SetAndCycle) {
    set_language(0);
    EXPECT_EQ(get_language(), 0);
    // 32 is one past the last row, and 4294967295 is what -1 becomes as uint32_t. After either the
    // language must still be 0.
    set_language(32);
    EXPECT_EQ(get_language(), 0);
    set_language(4294967295u);
    EXPECT_EQ(get_language(), 0);
    // Adding 31 and taking the remainder steps back by one without going negative: 0 becomes 31,
    // and 31 + 1 wraps to 0 below.
    set_language((uint32_t)((get_language() + 31) % LANGUAGE_COUNT));
    EXPECT_EQ(get_language(), 31);
    EXPECT_STREQ(language_code(get_language()), "zh");
    set_language((uint32_t)((get_language() + 1) % LANGUAGE_COUNT));
    EXPECT_EQ(get_language(), 0);
    EXPECT_STREQ(language_string(1), "Dansk");
    EXPECT_STREQ(language_string(82), "");
}

// The generated names: a row per code, and the string ids named in en.txt.
TEST(Language, NamedRowsAndStrings) {
    EXPECT_STREQ(language_code(LANGUAGE_DA), "da");
    EXPECT_STREQ(language_code(LANGUAGE_PT_BR), "pt_BR");
    EXPECT_STREQ(language_code(LANGUAGE_ZH), "zh");
    EXPECT_EQ(LANGUAGE_ZH, LANGUAGE_COUNT - 1);
    set_language(LANGUAGE_EN);
    EXPECT_STREQ(language_string(STR_PAUSE), "Pause");
    EXPECT_STREQ(language_string(STR_HUD_FUEL), "FUEL");
    EXPECT_STREQ(language_string(STR_HELP_CALL), "Help!");
    EXPECT_STREQ(language_string(STR_CITY_FIRST), "Copenhagen, Denmark");
    EXPECT_STREQ(language_string(STR_CITY_LAST), "Dubai, United Arab Emirates");
    // Both checks hold only while the 50 cities are the last strings, so a new string has to go
    // before them.
    EXPECT_EQ(STR_CITY_LAST - STR_CITY_FIRST + 1, 50);
    EXPECT_EQ(STR_CITY_LAST, STRING_COUNT - 1);
}

// With a requested code the locale only decides the banner flag; without one,
// an empty preferred-locale list falls back to the environment variables.
TEST(Language, ChooseWithEnvironment) {
    // The LANGUAGE list is tried from the left: xx:fr:de passes over xx and takes fr, row 8. POSIX
    // names no language, so LANG decides. Where nothing matches the result is 5, English, and an
    // unknown requested code gives way to the locale.
    struct {
        const char *requested;
        const char *language, *lc_all, *lc_messages, *lang;
        int index;
        // The flag follows the locale, not the request: sv under a Russian LANG sets it, ru under
        // an English one does not. In de:ru the first match wins, so it stays 0.
        int russian;
    } cases[] = {
        {"sv", nullptr, nullptr, nullptr, "ru_RU.UTF-8", 1, 1},
        {"ru", nullptr, nullptr, nullptr, "en_GB.UTF-8", 19, 0},
        {nullptr, "xx:fr:de", nullptr, nullptr, nullptr, 8, 0},
        {nullptr, nullptr, "POSIX", nullptr, "de_DE.UTF-8", 6, 0},
        {nullptr, nullptr, nullptr, nullptr, "ru_RU.UTF-8", 19, 1},
        {nullptr, "xx:ru:de", nullptr, nullptr, nullptr, 19, 1},
        {nullptr, "de:ru", nullptr, nullptr, "ru_RU.UTF-8", 6, 0},
        {nullptr, nullptr, nullptr, nullptr, "rus_RU.UTF-8", 5, 0},
        {nullptr, nullptr, nullptr, nullptr, nullptr, 5, 0},
        {"xx", nullptr, nullptr, "nb_NO", nullptr, 2, 0},
    };
    auto put = [](const char *name, const char *value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (auto &c : cases) {
        put("LANGUAGE", c.language);
        put("LC_ALL", c.lc_all);
        put("LC_MESSAGES", c.lc_messages);
        put("LANG", c.lang);
        // Asked again for each row, after the variables are set, because SDL's answer may depend
        // on them.
        SDL_Locale *probe = SDL_GetPreferredLocales();
        bool empty_list = !probe || !probe[0].language;
        if (probe) SDL_free(probe);
        if (!empty_list && !c.requested) continue;  // SDL found locales of its own on this machine
        // Without this a row could pass on the language that the row before it chose.
        current_language = LANGUAGE_FALLBACK;
        choose_language(c.requested);
        EXPECT_EQ(get_language(), c.index) << (c.requested ? c.requested : "-") << " " << (c.lang ? c.lang : "-");
        EXPECT_EQ(russian_locale_detected(), c.russian) << (c.requested ? c.requested : "-");
    }
    // The environment belongs to the whole process, so later tests would otherwise still see the
    // last row's nb_NO.
    unsetenv("LANGUAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}
