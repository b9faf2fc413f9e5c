// Choosing and switching the language.
#include "text/language.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Maps language codes and locale names to rows of language_table and keeps the chosen row in
// current_language, which string lookups read. At start-up a requested code comes first, then
// SDL's locale list, then the environment. A separate flag records whether Russian was detected,
// since the lookup itself answers with another row.
int32_t current_language = LANGUAGE_FALLBACK;
static int32_t russian_flag;

int get_language(void) { return current_language; }

// Being unsigned, a negative argument turns into a large index and is ignored.
void set_language(uint32_t index) {
    if (index < LANGUAGE_COUNT) current_language = (int32_t)index;
}

// The index is not checked and must be below LANGUAGE_COUNT.
const char *language_code(int index) { return language_table[index].code; }

const char *language_string(uint32_t id) {
    if (id >= STRING_COUNT) return "";
    const char *s = language_table[current_language].strings[id];
    return s ? s : "";
}

const char *language_title(void) { return language_string(STR_TITLE); }

int russian_locale_detected(void) { return russian_flag; }

// the language part of a code or locale name, lower case, at most 3 letters
static void language_part(const char *name, char buf[8]) {
    memset(buf, 0, 8);
    for (int i = 0; i < 3; i++) {
        char c = name[i];
        if (c == 0 || c == '-' || c == '.' || c == '@' || c == '_') break;
        // Setting bit 0x20 lowers ASCII letters; the cleared buffer supplies the terminator.
        buf[i] = (char)(c | 0x20);
    }
}

static bool is_russian(const char *name) {
    char buf[8];
    language_part(name, buf);
    return strcmp(buf, "ru") == 0;
}

// Reduces a name to its language part, then applies aliases before the table search: nn_NO becomes
// nb and ru becomes uk. Regions are dropped except for pt_BR.
int find_language(const char *name) {
    if (!name || !name[0]) return -1;
    char buf[8];
    language_part(name, buf);
    if (strcmp(buf, "pt") == 0 && (name[2] == '_' || name[2] == '-') && (name[3] == 'B' || name[3] == 'b') &&
        (name[4] == 'R' || name[4] == 'r'))
        strcpy(buf, "pt_BR");
    if (strlen(buf) == 2) {
        if (strcmp(buf, "no") == 0 || strcmp(buf, "nn") == 0)
            strcpy(buf, "nb");
        else if (strcmp(buf, "kl") == 0 || strcmp(buf, "fo") == 0)
            strcpy(buf, "da");
        else if (strcmp(buf, "ru") == 0)
            strcpy(buf, "uk");
        else if (strcmp(buf, "iw") == 0)
            strcpy(buf, "he");
        else if (strcmp(buf, "in") == 0)
            strcpy(buf, "id");
    }
    for (int i = 0; i < LANGUAGE_COUNT; i++)
        if (strcmp(buf, language_table[i].code) == 0) return i;
    return -1;
}

static bool starts_with_ru(const char *s) { return s && s[0] == 'r' && s[1] == 'u'; }

void choose_language(const char *requested) {
    int a = find_language(requested);
    russian_flag = 0;
    SDL_Locale *list = SDL_GetPreferredLocales();

    if (a >= 0) {
        // With a requested language the flag still reflects the user's environment, not the
        // request.
        bool ru = starts_with_ru(getenv("LANG")) || starts_with_ru(getenv("LANGUAGE"));
        for (SDL_Locale *l = list; l && l->language; l++) ru = ru || starts_with_ru(l->language);
        russian_flag = ru;
        current_language = a;
        if (list) SDL_free(list);
        return;
    }

    // A non-empty locale list settles the matter: if none of its entries is supported, the current
    // language stays and the environment is not consulted.
    if (list && list[0].language) {
        int found = -1;
        for (SDL_Locale *l = list; l->language && found < 0; l++) {
            found = find_language(l->language);
            // Rewritten on each pass, so it ends up describing the entry that matched.
            russian_flag = found >= 0 && is_russian(l->language);
        }
        SDL_free(list);
        if (found >= 0) current_language = found;
        return;
    }
    if (list) SDL_free(list);

    static const char *const VARIABLES[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char *var : VARIABLES) {
        const char *value = getenv(var);
        if (!value) continue;
        // strtok_r writes into its input, so it gets a copy, cut to 127 bytes.
        char buf[128];
        snprintf(buf, sizeof buf, "%s", value);
        char *save = nullptr;
        // Colons separate alternatives in order of preference, and the first supported one wins.
        for (char *piece = strtok_r(buf, ":", &save); piece; piece = strtok_r(nullptr, ":", &save)) {
            int found = find_language(piece);
            if (found >= 0) {
                russian_flag = is_russian(piece);
                current_language = found;
                return;
            }
        }
    }
    current_language = LANGUAGE_FALLBACK;
}
