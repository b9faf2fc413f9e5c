// The score server's own reading of a request: the submission body, the
// name rules and the numbers of a query. A body it takes holds the two
// fields; a name it passes is strict UTF-8 within 11 bytes.
#include <string>

#include "server/names.h"
#include "server/request.h"
#include "server/web_files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const char *text = (const char *)data;
    Submission sub;
    std::string why;
    bool ok = parse_submission(text, size, &sub, &why);
    FUZZ_CHECK(ok == why.empty());
    if (ok && !name_problem(sub.name.data(), sub.name.size())) {
        FUZZ_CHECK(sub.name.size() <= NAME_LIMIT_BYTES);
        for (unsigned char c : sub.name) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
    }
    // the same bytes as a name, a query number, an address and an Accept-Encoding header
    const char *problem = name_problem(text, size);
    FUZZ_CHECK(problem || size <= NAME_LIMIT_BYTES);
    std::string s(text, size);
    int64_t n = 0;
    if (parse_count(s, 1000, &n)) FUZZ_CHECK(n >= 0 && n <= 1000);
    std::string host;
    int port = -1;
    if (parse_listen(s, &host, &port)) FUZZ_CHECK(port >= 0 && port <= 65535);
    accepts_encoding(s, "br");
    return 0;
}
