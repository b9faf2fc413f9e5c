/* Single-precision sinf, cosf and exp2f over float inputs, to compare the
 * desktop's libm with the web build's (web/compare_libm.sh builds it both ways).
 *   libm_sweep FN FIRST LAST STEP   every input whose bit pattern's top 16 bits
 *                                   are FIRST, FIRST + STEP, ... up to LAST:
 *                                   "bits result" in hex, one a line
 * FN: 0 sinf, 1 cosf, 2 exp2f. NaN results print as one pattern. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv) {
    if (argc != 5) return 2;
    const int fn = atoi(argv[1]);
    const uint32_t first = (uint32_t)strtoul(argv[2], NULL, 0), last = (uint32_t)strtoul(argv[3], NULL, 0);
    const uint32_t step = (uint32_t)strtoul(argv[4], NULL, 0);
    for (uint32_t block = first; block <= last && block < 65536 && step > 0; block += step) {
        for (uint32_t i = 0; i < 65536; i++) {
            uint32_t u = block << 16 | i, r;
            float x;
            memcpy(&x, &u, 4);
            volatile float v = x;
            float y = fn == 0 ? sinf(v) : fn == 1 ? cosf(v) : exp2f(v);
            memcpy(&r, &y, 4);
            printf("%08x %08x\n", u, isnan(y) ? 0x7fc00000u : r);
        }
    }
    return 0;
}
