/* What glibc's own build gives every maths file, for the few files we
 * compile from its source (glibc_math/CMakeLists.txt): force-included. */
#ifndef PJOK_GLIBC_SHIM_H
#define PJOK_GLIBC_SHIM_H
#include <stdint.h>
#include <string.h>

#define attribute_hidden
#ifndef __glibc_likely
#define __glibc_likely(c) __builtin_expect((c), 1)
#define __glibc_unlikely(c) __builtin_expect((c), 0)
#endif
#define strong_alias(name, alias)
#define versioned_symbol(lib, local, symbol, version)
#endif
