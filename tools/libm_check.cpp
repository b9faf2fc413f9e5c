// libm_check -- the maths the game takes from glibc (glibc_math/), in this
// build against another, input by input.
//
//   libm_check [--full] [--only FUNCTION] [--jobs N] AGAINST
//     AGAINST is the web build of this tool (a .js file, run under node), or
//     "system", this machine's libm as it runs here (on x86-64 glibc picks an
//     FMA-compiled sinf and cosf when the CPU has FMA), or "fma", the same
//     glibc source compiled with -mfma -mavx2 as glibc's multiarch build does.
//     Prints for each function how many inputs give another result (a NaN is
//     any NaN); exits 1 if any do. --full takes every input, else a sample.
//   libm_check hash FUNCTION SET PART PARTS
//   libm_check diff FUNCTION FILE
//     what AGAINST runs: a hash of each block of results (SET is quick or
//     full), and where one differs, how many of the results in FILE (the
//     asking side's for those blocks) differ from its own, with a few.
//
// The inputs, in blocks of 2^16 (the full set):
//   sinf, cosf, sincosf, exp2f   every float (2^32 bit patterns)
//   fmodf                        every float x, with y = 1300: the game's
//                                only call is fmodf((float)(2 * t), 1300.0f)
//                                (the title's fly-by)
//   exp2                         (double)steps / 12.0 for every steps a note
//                                can have: semitone (0..11, -1 or +1 for a
//                                flat or sharp) + 12 * octave (-10..10) - 57,
//                                -178..75 (audio/synth.cpp)
//   floor                        s and s + (1 - 2^-53) for every float s
//                                widened: the synthesiser's phase wrap takes
//                                the floor of a phase in [0, 1) plus a
//                                float step; floor is exact in IEEE
//                                arithmetic, so any correct one agrees
// The quick set takes every 128th block and every block of |x| from 16 to
// 128, where the wind's arguments lie and the FMA variant differs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#endif

namespace {

enum { BLOCK = 1 << 16, FUNCTIONS = 7 };
enum { FN_SINF, FN_COSF, FN_SINCOSF, FN_EXP2F, FN_FMODF, FN_EXP2, FN_FLOOR };
const char *const NAMES[FUNCTIONS] = {"sinf", "cosf", "sincosf", "exp2f", "fmodf", "exp2", "floor"};
const int EXP2_FIRST_STEPS = -178, EXP2_STEPS = 254;

// one implementation of the functions
struct Maths {
    float (*sinf)(float);
    float (*cosf)(float);
    void (*sincosf)(float, float *, float *);
    float (*exp2f)(float);
    float (*fmodf)(float, float);
    double (*exp2)(double);
    double (*floor)(double);
};

// the standard names: what the game's calls reach in this build
void standard_sincosf(float x, float *s, float *c) { sincosf(x, s, c); }
const Maths STANDARD = {::sinf, ::cosf, standard_sincosf, ::exp2f, ::fmodf, ::exp2, ::floor};

uint64_t bits(float f) {
    if (std::isnan(f)) return 0x7fc00000u;
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

uint64_t bits(double d) {
    if (std::isnan(d)) return 0x7ff8000000000000u;
    uint64_t u;
    memcpy(&u, &d, 8);
    return u;
}

float as_float(uint32_t u) {
    float f;
    memcpy(&f, &u, 4);
    return f;
}

bool has_input(int fn, uint32_t i) { return fn != FN_EXP2 || i < (uint32_t)EXP2_STEPS; }

// the results for input i: one or two words
int evaluate(const Maths &m, int fn, uint32_t i, uint64_t out[2]) {
    const float x = as_float(i);
    switch (fn) {
    case FN_SINF: out[0] = bits(m.sinf(x)); return 1;
    case FN_COSF: out[0] = bits(m.cosf(x)); return 1;
    case FN_SINCOSF: {
        float s, c;
        m.sincosf(x, &s, &c);
        out[0] = bits(s);
        out[1] = bits(c);
        return 2;
    }
    case FN_EXP2F: out[0] = bits(m.exp2f(x)); return 1;
    case FN_FMODF: out[0] = bits(m.fmodf(x, 1300.0f)); return 1;
    case FN_EXP2: out[0] = bits(m.exp2((double)(EXP2_FIRST_STEPS + (int)i) / 12.0)); return 1;
    default:
        out[0] = bits(m.floor((double)x));
        out[1] = bits(m.floor((double)x + 0x1.fffffffffffffp-1));
        return 2;
    }
}

std::vector<uint32_t> block_set(int fn, bool full) {
    std::vector<uint32_t> blocks;
    if (fn == FN_EXP2) {
        blocks.push_back(0);
        return blocks;
    }
    for (uint32_t b = 0; b < 65536; b++) {
        const uint32_t magnitude = b & 0x7fff;  // |x| from 16 (0x4180) below 128 (0x4300)
        if (full || b % 128 == 0 || (magnitude >= 0x4180 && magnitude < 0x4300)) blocks.push_back(b);
    }
    return blocks;
}

uint64_t block_hash(const Maths &m, int fn, uint32_t block) {
    uint64_t h = 1469598103934665603u, r[2];
    for (uint32_t k = 0; k < BLOCK; k++) {
        const uint32_t i = block << 16 | k;
        if (!has_input(fn, i)) break;
        const int n = evaluate(m, fn, i, r);
        for (int j = 0; j < n; j++) h = (h ^ r[j]) * 1099511628211u;
    }
    return h;
}

int function_index(const char *name) {
    for (int fn = 0; fn < FUNCTIONS; fn++)
        if (strcmp(name, NAMES[fn]) == 0) return fn;
    return -1;
}

int other_side(int argc, char **argv) {
    static char buffer[1 << 20];  // under node each write of stdout is a system call
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const int fn = argc > 2 ? function_index(argv[2]) : -1;
    if (fn < 0) {
        fprintf(stderr, "libm_check: unknown function\n");
        return 2;
    }
    if (strcmp(argv[1], "hash") == 0 && argc == 6) {
        const std::vector<uint32_t> blocks = block_set(fn, strcmp(argv[3], "full") == 0);
        const size_t part = strtoul(argv[4], nullptr, 10), parts = strtoul(argv[5], nullptr, 10);
        for (size_t k = part; parts > 0 && k < blocks.size(); k += parts)
            printf("%u %016llx\n", blocks[k], (unsigned long long)block_hash(STANDARD, fn, blocks[k]));
        return 0;
    }
    if (strcmp(argv[1], "diff") == 0 && argc == 4) {
        // FILE: per block its number (4 bytes), then the other side's two words per input
        FILE *f = fopen(argv[3], "rb");
        if (!f) return 2;
        uint32_t block;
        uint64_t here[2] = {0, 0}, there[2], differ = 0;
        std::vector<std::string> examples;
        while (fread(&block, 4, 1, f) == 1) {
            for (uint32_t k = 0; k < BLOCK && has_input(fn, block << 16 | k); k++) {
                if (fread(there, 8, 2, f) != 2) return 2;
                const int n = evaluate(STANDARD, fn, block << 16 | k, here);
                if (here[0] == there[0] && (n < 2 || here[1] == there[1])) continue;
                if (++differ <= 3) {
                    char line[120];
                    snprintf(line, sizeof line, "%08x %016llx %016llx %016llx %016llx\n", block << 16 | k,
                             (unsigned long long)there[0], (unsigned long long)there[1],
                             (unsigned long long)here[0], (unsigned long long)here[1]);
                    examples.push_back(line);
                }
            }
        }
        fclose(f);
        printf("%llu\n", (unsigned long long)differ);
        for (const std::string &e : examples) fputs(e.c_str(), stdout);
        return 0;
    }
    fprintf(stderr, "libm_check: bad arguments\n");
    return 2;
}

#ifndef __EMSCRIPTEN__

struct Count {
    std::atomic<uint64_t> inputs{0}, differ{0};
    std::atomic<int> failed{0};
    char example[3][160] = {};
    std::atomic<int> examples{0};
};

void note_example(Count &c, int fn, uint32_t i, const uint64_t *a, const uint64_t *b, int n) {
    const int e = c.examples++;
    if (e >= 3) return;
    snprintf(c.example[e], sizeof c.example[e], "  %s input %08x: here %016llx %016llx, there %016llx %016llx",
             NAMES[fn], i, (unsigned long long)a[0], (unsigned long long)(n > 1 ? a[1] : 0),
             (unsigned long long)b[0], (unsigned long long)(n > 1 ? b[1] : 0));
}

// against another implementation in this process
void compare_here(const Maths &other, int fn, const std::vector<uint32_t> &blocks, size_t part, size_t parts,
                  Count &c) {
    uint64_t a[2] = {0, 0}, b[2] = {0, 0}, inputs = 0;
    for (size_t k = part; k < blocks.size(); k += parts) {
        for (uint32_t j = 0; j < BLOCK; j++) {
            const uint32_t i = blocks[k] << 16 | j;
            if (!has_input(fn, i)) break;
            const int n = evaluate(STANDARD, fn, i, a);
            evaluate(other, fn, i, b);
            inputs++;
            if (a[0] != b[0] || (n > 1 && a[1] != b[1])) {
                c.differ++;
                note_example(c, fn, i, a, b, n);
            }
        }
    }
    c.inputs += inputs;
}

std::string node_command(const std::string &js, const std::string &args, const std::string &out) {
    const char *node = getenv("PJOK_NODE");
    return std::string(node && *node ? node : "node") + " '" + js + "' " + args + " > '" + out + "'";
}

// against the web build: its hash of each block, and where one differs, the block itself
void compare_node(const std::string &js, const std::string &dir, bool full, int fn,
                  const std::vector<uint32_t> &blocks, size_t part, size_t parts, Count &c) {
    const std::string out = dir + "/" + NAMES[fn] + "." + std::to_string(part);
    const std::string args = std::string("hash ") + NAMES[fn] + (full ? " full " : " quick ") +
                             std::to_string(part) + " " + std::to_string(parts);
    FILE *f = nullptr;
    if (std::system(node_command(js, args, out).c_str()) != 0 || !(f = fopen(out.c_str(), "r"))) {
        c.failed = 1;
        return;
    }
    size_t k = part;
    unsigned block;
    unsigned long long hash;
    std::vector<uint32_t> differing;
    while (fscanf(f, "%u %llx", &block, &hash) == 2) {
        if (k >= blocks.size() || block != blocks[k]) break;
        k += parts;
        uint32_t inputs = 0;
        while (inputs < BLOCK && has_input(fn, block << 16 | inputs)) inputs++;
        c.inputs += inputs;
        if (block_hash(STANDARD, fn, block) != hash) differing.push_back(block);
    }
    fclose(f);
    if (k < blocks.size()) c.failed = 1;  // the other side stopped short
    if (differing.empty() || c.failed) return;

    // this side's results of those blocks, for the other side to compare
    const std::string expect = out + ".expect", answer = out + ".diff";
    FILE *e = fopen(expect.c_str(), "wb");
    bool written = e != nullptr;
    for (size_t k2 = 0; written && k2 < differing.size(); k2++) {
        const uint32_t db = differing[k2];
        written = fwrite(&db, 4, 1, e) == 1;
        uint64_t r[2] = {0, 0};
        for (uint32_t j = 0; written && j < BLOCK && has_input(fn, db << 16 | j); j++) {
            evaluate(STANDARD, fn, db << 16 | j, r);
            written = fwrite(r, 8, 2, e) == 2;
        }
    }
    FILE *d = nullptr;
    unsigned long long n = 0;
    if (!e || fclose(e) != 0 || !written ||
        std::system(node_command(js, std::string("diff ") + NAMES[fn] + " " + expect, answer).c_str()) != 0 ||
        !(d = fopen(answer.c_str(), "r")) || fscanf(d, "%llu", &n) != 1) {
        if (d) fclose(d);
        c.failed = 1;
        return;
    }
    c.differ += n;
    unsigned input;
    unsigned long long a[2], b[2];
    while (fscanf(d, "%x %llx %llx %llx %llx", &input, &a[0], &a[1], &b[0], &b[1]) == 5) {
        const uint64_t here[2] = {a[0], a[1]}, there[2] = {b[0], b[1]};
        note_example(c, fn, input, here, there, fn == FN_SINCOSF || fn == FN_FLOOR ? 2 : 1);
    }
    fclose(d);
}

bool load_system(Maths &m) {
    void *libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!libm) return false;
    m.sinf = (float (*)(float))dlsym(libm, "sinf");
    m.cosf = (float (*)(float))dlsym(libm, "cosf");
    m.sincosf = (void (*)(float, float *, float *))dlsym(libm, "sincosf");
    m.exp2f = (float (*)(float))dlsym(libm, "exp2f");
    m.fmodf = (float (*)(float, float))dlsym(libm, "fmodf");
    m.exp2 = (double (*)(double))dlsym(libm, "exp2");
    m.floor = (double (*)(double))dlsym(libm, "floor");
    return m.sinf && m.cosf && m.sincosf && m.exp2f && m.fmodf && m.exp2 && m.floor;
}

#ifdef PJOK_GLIBC_FMA
extern "C" {
float pjok_glibc_fma_sinf(float);
float pjok_glibc_fma_cosf(float);
void pjok_glibc_fma_sincosf(float, float *, float *);
float pjok_glibc_fma_exp2f(float);
float pjok_glibc_fma_fmodf(float, float);
double pjok_glibc_fma_exp2(double);
double pjok_glibc_fma_floor(double);
}
#endif

bool load_fma(Maths &m) {
#ifdef PJOK_GLIBC_FMA
    if (!__builtin_cpu_supports("fma") || !__builtin_cpu_supports("avx2")) return false;
    m = {pjok_glibc_fma_sinf, pjok_glibc_fma_cosf, pjok_glibc_fma_sincosf, pjok_glibc_fma_exp2f,
         pjok_glibc_fma_fmodf, pjok_glibc_fma_exp2, pjok_glibc_fma_floor};
    return true;
#else
    (void)m;
    return false;
#endif
}

int usage() {
    fprintf(stderr, "usage: libm_check [--full] [--only FUNCTION] [--jobs N] WEB.js|system|fma\n");
    return 2;
}

int driver(int argc, char **argv) {
    bool full = false;
    int only = -1;
    unsigned jobs = std::thread::hardware_concurrency();
    if (jobs == 0 || jobs > 8) jobs = 8;
    std::string against;
    for (int a = 1; a < argc; a++) {
        if (strcmp(argv[a], "--full") == 0) {
            full = true;
        } else if (strcmp(argv[a], "--only") == 0 && a + 1 < argc) {
            only = function_index(argv[++a]);
            if (only < 0) return usage();
        } else if (strcmp(argv[a], "--jobs") == 0 && a + 1 < argc) {
            jobs = (unsigned)strtoul(argv[++a], nullptr, 10);
            if (jobs == 0) return usage();
        } else if (against.empty() && argv[a][0] != '-') {
            against = argv[a];
        } else {
            return usage();
        }
    }
    if (against.empty()) return usage();

    Maths other = STANDARD;
    const bool node = against != "system" && against != "fma";
    if (against == "system" && !load_system(other)) {
        fprintf(stderr, "libm_check: cannot load the system's libm.so.6\n");
        return 2;
    }
    if (against == "fma" && !load_fma(other)) {
        printf("libm_check: no FMA variant here (not x86-64, or this CPU lacks FMA and AVX2)\n");
        return 0;
    }
    char dir[] = "/tmp/pjok-libm-check-XXXXXX";
    if (node && !mkdtemp(dir)) {
        perror("libm_check: mkdtemp");
        return 2;
    }
    printf("glibc 2.36's maths here against %s, %s\n", against.c_str(), full ? "every input" : "a sample");
    bool all_same = true, failed = false;
    for (int fn = 0; fn < FUNCTIONS; fn++) {
        if (only >= 0 && fn != only) continue;
        const std::vector<uint32_t> blocks = block_set(fn, full);
        const size_t parts = blocks.size() < jobs ? blocks.size() : jobs;
        Count c;
        std::vector<std::thread> threads;
        for (size_t part = 0; part < parts; part++)
            threads.emplace_back([&, part] {
                if (node)
                    compare_node(against, dir, full, fn, blocks, part, parts, c);
                else
                    compare_here(other, fn, blocks, part, parts, c);
            });
        for (std::thread &t : threads) t.join();
        if (c.failed) {
            printf("%-8s the other side gave no complete answer\n", NAMES[fn]);
            failed = true;
            continue;
        }
        printf("%-8s %llu of %llu inputs differ\n", NAMES[fn], (unsigned long long)c.differ.load(),
               (unsigned long long)c.inputs.load());
        for (int e = 0; e < 3 && e < c.examples; e++) printf("%s\n", c.example[e]);
        all_same = all_same && c.differ == 0;
    }
    if (node) {
        const std::string clean = std::string("rm -rf '") + dir + "'";
        if (std::system(clean.c_str()) != 0) fprintf(stderr, "libm_check: %s left behind\n", dir);
    }
    return failed ? 2 : all_same ? 0 : 1;
}

#endif

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && (strcmp(argv[1], "hash") == 0 || strcmp(argv[1], "diff") == 0)) return other_side(argc, argv);
#ifdef __EMSCRIPTEN__
    fprintf(stderr, "libm_check under node only answers hash and diff; run the native one\n");
    return 2;
#else
    return driver(argc, argv);
#endif
}
