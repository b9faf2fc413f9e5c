/*
 * Maps a request path to a file under the web folder and fills in a WebFile with status, type,
 * coding and body. web_file first refuses odd paths by their text, then resolves links and checks
 * that the real location lies under the root, and only then reads. A packed copy beside the file
 * is preferred when the client accepts its coding. The root must be given in resolved form without
 * a trailing slash, because it is compared with realpath's result as plain text.
 */
#include "server/web_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

enum { MAX_FILE_BYTES = 256 << 20 };

const char *type_of(const std::string &path) {
    static const struct {
        const char *ext;
        const char *type;
    } TYPES[] = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},         {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},   {".png", "image/png"},
        {".jpg", "image/jpeg"},                {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},             {".txt", "text/plain; charset=utf-8"},
        {".ico", "image/x-icon"},              {".webp", "image/webp"},
        {".webmanifest", "application/manifest+json"}, {".mjs", "text/javascript; charset=utf-8"},
    };
    for (const auto &t : TYPES) {
        size_t n = strlen(t.ext);
        if (path.size() >= n && path.compare(path.size() - n, n, t.ext) == 0) return t.type;
    }
    return "application/octet-stream";
}

// a regular file's bytes; false when it is not one or cannot be read
bool read_regular(const std::string &path, std::string *out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // Checked on the open descriptor, so that the file measured here is the one read below, even
    // if the path is replaced meanwhile.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MAX_FILE_BYTES;
    if (ok) {
        out->resize((size_t)st.st_size);
        size_t got = 0;
        // read may give fewer bytes than asked for. An end of file before st_size counts as
        // failure, and out is then left partly filled.
        while (ok && got < out->size()) {
            ssize_t n = read(fd, &(*out)[got], out->size() - got);
            if (n <= 0) ok = false;
            else got += (size_t)n;
        }
    }
    close(fd);
    return ok;
}

// inside the folder once links are followed
bool inside(const std::string &root, const std::string &path) {
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return false;
    size_t n = root.size();
    // The slash keeps a sibling out: with root /srv/web, /srv/web2/a matches the first 8
    // characters but has '2' where '/' is needed.
    return strncmp(real, root.c_str(), n) == 0 && real[n] == '/';
}

}  // namespace

bool accepts_encoding(const std::string &header, const char *coding) {
    size_t pos = 0;
    while (pos <= header.size()) {
        size_t comma = header.find(',', pos);
        if (comma == std::string::npos) comma = header.size();
        std::string item = header.substr(pos, comma - pos);
        pos = comma + 1;
        size_t semi = item.find(';');
        std::string name = item.substr(0, semi);
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (name != coding && name != "*") continue;
        if (semi == std::string::npos) return true;
        // "q=0", "q=0.0", "q=0.000" refuse; any other weight takes it
        std::string q = item.substr(semi + 1);
        size_t eq = q.find("q=");
        if (eq == std::string::npos) return true;
        std::string v = q.substr(eq + 2);
        bool zero = !v.empty() && v[0] == '0';
        for (size_t i = 1; zero && i < v.size() && v[i] != ' '; i++)
            if (v[i] != '.' && v[i] != '0') zero = false;
        if (!zero) return true;
        // A zero for the coding itself settles it, while "*;q=0" only moves on to the later items.
        if (name == coding) return false;
    }
    return false;
}

void web_file(const std::string &root, const std::string &url_path, const std::string &accept_encoding,
              WebFile *out) {
    *out = WebFile{404, "not found\n", "text/plain; charset=utf-8", ""};
    // A NUL would cut the path short in the C calls below, so what they open would differ from
    // what was checked.
    if (url_path.empty() || url_path[0] != '/' || url_path.find('\0') != std::string::npos ||
        url_path.find('\\') != std::string::npos) {
        *out = WebFile{400, "bad path\n", "text/plain; charset=utf-8", ""};
        return;
    }
    // no "." or ".." step, and no file of the dot kind (.git, .htpasswd)
    for (size_t i = 0; i < url_path.size(); i++) {
        if (url_path[i] == '/' && i + 1 < url_path.size() && url_path[i + 1] == '.') {
            *out = WebFile{400, "bad path\n", "text/plain; charset=utf-8", ""};
            return;
        }
    }
    std::string path = root + url_path;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) path += path.back() == '/' ? "index.html" : "/index.html";
    // Comes after index.html is added so that a linked index page is checked too. A missing file
    // also ends here, since realpath fails, with the 404 set at the top.
    if (!inside(root, path)) return;
    // Taken before the packed suffix is added, so page.js.br still goes out as JavaScript.
    const char *type = type_of(path);
    static const struct {
        const char *coding;
        const char *suffix;
    } CODINGS[] = {{"br", ".br"}, {"gzip", ".gz"}};
    for (const auto &c : CODINGS) {
        if (!accepts_encoding(accept_encoding, c.coding)) continue;
        std::string packed = path + c.suffix;
        if (inside(root, packed) && read_regular(packed, &out->body)) {
            out->status = 200;
            out->content_type = type;
            out->content_encoding = c.coding;
            return;
        }
    }
    if (!read_regular(path, &out->body)) {
        // A failed read may have left part of a file in the body, so the text is put back; the
        // status is still 404.
        out->body = "not found\n";
        return;
    }
    out->status = 200;
    out->content_type = type;
}
