// pjok_bake_lang: the language bake (see bake_lang.h).
#include "tools/bake_lang.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <thread>

// Bakes all the languages on a pool of threads, then writes the common tables and prints a
// summary. The workers share one atomic counter that deals out language indices, and each result
// and error goes into the slot of its index, so no lock is needed. The tables are written after
// every thread has been joined, and only if no language failed.
int main(int argc, char **argv) {
    if (argc != 3 + FONT_ROLES) {
        fprintf(stderr,
                "usage: pjok_bake_lang LANG_DIR OUT_DIR LATIN HEBREW NASKH NASTALIQ DEVANAGARI BENGALI THAI CJK\n");
        return 2;
    }
    // cairo's large scratch buffers would otherwise be mapped and unmapped per
    // piece, and every unmap stops all the other threads
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    auto started = std::chrono::steady_clock::now();
    std::string lang_dir = argv[1], out_dir = argv[2];
    std::vector<std::string> fonts(argv + 3, argv + 3 + FONT_ROLES);

    // Sized before the threads start: the workers hold pointers into both vectors, which must not
    // reallocate.
    std::vector<BakedLanguage> languages(BAKE_LANGUAGES);
    std::vector<std::string> errors(BAKE_LANGUAGES);
    std::atomic<int> next{0}, failed{0};
    auto worker = [&]() {
        for (int i; (i = next++) < BAKE_LANGUAGES;)
            if (!bake_language(fonts, i, lang_dir, out_dir, &languages[i], &errors[i])) failed++;
    };
    unsigned threads = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; an empty pool would bake
    // nothing and still leave failed at 0.
    if (threads < 1) threads = 1;
    if (threads > BAKE_LANGUAGES) threads = BAKE_LANGUAGES;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++) pool.emplace_back(worker);
    for (std::thread &t : pool) t.join();

    // Printed after the join, so messages come in language order whatever order the threads
    // finished in.
    for (int i = 0; i < BAKE_LANGUAGES; i++)
        if (!errors[i].empty()) fprintf(stderr, "bake: %s: %s\n", BAKE_LANGUAGE_INFO[i].code, errors[i].c_str());
    for (int i = 0; i < BAKE_LANGUAGES; i++)
        if (!languages[i].note.empty()) printf("bake: %s: %s\n", BAKE_LANGUAGE_INFO[i].code, languages[i].note.c_str());
    if (failed) return 1;
    if (!emit_language_tables(languages, out_dir)) {
        fprintf(stderr, "bake: cannot write the language tables\n");
        return 1;
    }
    double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    double work = 0;
    for (const BakedLanguage &l : languages) work += l.seconds;
    printf("language bake: 32 languages in %.1f s on %u threads (%.1f s of work)\n", total, threads, work);
    double least = 1.0;
    const char *where = "";
    // Label 21 has no entry in HUD_LABELS, so its scale is 1.0 and never lowers the minimum.
    for (int i = 0; i < BAKE_LANGUAGES; i++)
        for (int id = 20; id <= 24; id++) {
            double s = hud_label_scale(languages[i], BAKE_LANGUAGE_INFO[i].right_to_left, id);
            if (s < least) {
                least = s;
                where = BAKE_LANGUAGE_INFO[i].code;
            }
        }
    // With no label shrunk, where stays empty and the line ends after 100.0 %; a least scale of
    // 0.97 prints 97.0 and the language's code.
    printf("language bake: the head-up labels drawn at %.1f %% of their width at least%s%s\n", 100.0 * least,
           *where ? " in " : "", where);
    return 0;
}
