// Helpers the end-to-end tests share: running the game binary in a private
// directory and reading what it left there.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct GameRun {
    std::string out;
    std::string err;
    int status;
};

// Removed when the test process ends (a run leaves pictures and sound behind, and
// thousands of runs fill a disk); PJOK_KEEP_TEMP=1 keeps them for a look.
struct TempDirs {
    std::vector<std::string> paths;
    ~TempDirs() {
        if (getenv("PJOK_KEEP_TEMP")) return;
        std::error_code ignored;
        for (auto &p : paths) std::filesystem::remove_all(p, ignored);
    }
};

inline std::string temp_dir(const char *prefix = "pjok-test") {
    static TempDirs made;
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    std::string dir(mkdtemp(tmpl.data()));
    made.paths.push_back(dir);
    return dir;
}

// the game binary with these arguments and environment, run in dir with dir
// as HOME; its standard error goes to dir/stderr.txt. A run that hangs is
// stopped after two minutes (status 124).
inline GameRun run_game_in(const std::string &dir, const std::string &args, const std::string &env = "") {
    std::string err_file = dir + "/stderr.txt";
    std::string cmd = "cd '" + dir + "' && timeout 120 env HOME='" + dir + "' " + env + " '" PJOK_BINARY "' " + args +
                      " 2>'" + err_file + "'";
    GameRun r;
    FILE *p = popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(err_file);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
}

inline std::string read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

inline long file_size(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

