// Placeholder until the text atlases are baked: codes, directions and native names only.
#include "text/language.h"

// Gives the program a language table that holds little more than a code, a direction flag and a
// short run of strings per language. Each array below holds the strings of one language, and the
// row of language_table with the same number points to it. Text layout picks its row as
// language_table[current_language], so array number, row number and language number have to agree.
// Three entries are written out in each array and only the second differs, being the language's
// name for itself. The entries after them are null pointers, which a reader must test for.
static const char *const STRINGS_0[STRING_COUNT] = {"Слава Україні!", "Dansk", "Pjokflyv"};
static const char *const STRINGS_1[STRING_COUNT] = {"Слава Україні!", "Svenska", "Pjokflyv"};
static const char *const STRINGS_2[STRING_COUNT] = {"Слава Україні!", "Norsk", "Pjokflyv"};
static const char *const STRINGS_3[STRING_COUNT] = {"Слава Україні!", "Suomi", "Pjokflyv"};
static const char *const STRINGS_4[STRING_COUNT] = {"Слава Україні!", "Íslenska", "Pjokflyv"};
static const char *const STRINGS_5[STRING_COUNT] = {"Слава Україні!", "English", "Pjokflyv"};
static const char *const STRINGS_6[STRING_COUNT] = {"Слава Україні!", "Deutsch", "Pjokflyv"};
static const char *const STRINGS_7[STRING_COUNT] = {"Слава Україні!", "Nederlands", "Pjokflyv"};
static const char *const STRINGS_8[STRING_COUNT] = {"Слава Україні!", "Français", "Pjokflyv"};
static const char *const STRINGS_9[STRING_COUNT] = {"Слава Україні!", "Italiano", "Pjokflyv"};
static const char *const STRINGS_10[STRING_COUNT] = {"Слава Україні!", "Español", "Pjokflyv"};
static const char *const STRINGS_11[STRING_COUNT] = {"Слава Україні!", "Português", "Pjokflyv"};
static const char *const STRINGS_12[STRING_COUNT] = {"Слава Україні!", "Português (Brasil)", "Pjokflyv"};
static const char *const STRINGS_13[STRING_COUNT] = {"Слава Україні!", "Polski", "Pjokflyv"};
static const char *const STRINGS_14[STRING_COUNT] = {"Слава Україні!", "Čeština", "Pjokflyv"};
static const char *const STRINGS_15[STRING_COUNT] = {"Слава Україні!", "Magyar", "Pjokflyv"};
static const char *const STRINGS_16[STRING_COUNT] = {"Слава Україні!", "Română", "Pjokflyv"};
static const char *const STRINGS_17[STRING_COUNT] = {"Слава Україні!", "Ελληνικά", "Pjokflyv"};
static const char *const STRINGS_18[STRING_COUNT] = {"Слава Україні!", "Türkçe", "Pjokflyv"};
static const char *const STRINGS_19[STRING_COUNT] = {"Слава Україні!", "Українська", "Pjokflyv"};
// Arrays 20 to 23 belong to the four rows whose second field is 1, the right-to-left languages.
// The flag sits in the row and not here, so moving one of these arrays to another number means
// moving its row as well.
static const char *const STRINGS_20[STRING_COUNT] = {"Слава Україні!", "עברית", "Pjokflyv"};
static const char *const STRINGS_21[STRING_COUNT] = {"Слава Україні!", "العربية", "Pjokflyv"};
static const char *const STRINGS_22[STRING_COUNT] = {"Слава Україні!", "فارسی", "Pjokflyv"};
static const char *const STRINGS_23[STRING_COUNT] = {"Слава Україні!", "اردو", "Pjokflyv"};
static const char *const STRINGS_24[STRING_COUNT] = {"Слава Україні!", "हिन्दी", "Pjokflyv"};
static const char *const STRINGS_25[STRING_COUNT] = {"Слава Україні!", "বাংলা", "Pjokflyv"};
static const char *const STRINGS_26[STRING_COUNT] = {"Слава Україні!", "ไทย", "Pjokflyv"};
static const char *const STRINGS_27[STRING_COUNT] = {"Слава Україні!", "Tiếng Việt", "Pjokflyv"};
static const char *const STRINGS_28[STRING_COUNT] = {"Слава Україні!", "Bahasa Indonesia", "Pjokflyv"};
static const char *const STRINGS_29[STRING_COUNT] = {"Слава Україні!", "한국어", "Pjokflyv"};
static const char *const STRINGS_30[STRING_COUNT] = {"Слава Україні!", "日本語", "Pjokflyv"};
// The numbers run from 0 to 31 without a gap, one per row. A new language needs a new array, a new
// row at the same position and a LANGUAGE_COUNT that covers it.
static const char *const STRINGS_31[STRING_COUNT] = {"Слава Україні!", "中文", "Pjokflyv"};

// A row's position is the language's number: both current_language and SOURCE_LANGUAGE index this
// table, so inserting a row in the middle renumbers all languages after it. More rows than
// LANGUAGE_COUNT do not compile, while fewer leave zeroed rows with a null code. Apart from the
// code and the strings, every pointer here is null and the numbers beside them are 0.
// layout_string and string_arg_count index string_variants and piece_sequences without a null
// test, so they need a table in which those arrays are filled.
const LanguageRecord language_table[LANGUAGE_COUNT] = {
    {"da", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_0},
    {"sv", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_1},
    {"nb", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_2},
    {"fi", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_3},
    {"is", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_4},
    {"en", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_5},
    {"de", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_6},
    {"nl", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_7},
    {"fr", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_8},
    {"it", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_9},
    {"es", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_10},
    {"pt", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_11},
    {"pt_BR", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_12},
    {"pl", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_13},
    {"cs", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_14},
    {"hu", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_15},
    {"ro", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_16},
    {"el", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_17},
    {"tr", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_18},
    {"uk", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_19},
    {"he", 1, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_20},
    {"ar", 1, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_21},
    {"fa", 1, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_22},
    {"ur", 1, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_23},
    {"hi", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_24},
    {"bn", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_25},
    {"th", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_26},
    {"vi", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_27},
    {"id", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_28},
    {"ko", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_29},
    {"ja", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_30},
    {"zh", 0, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, STRINGS_31},
};
