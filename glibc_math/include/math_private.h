/* The word access macros of glibc's internal header, by memcpy. */
#ifndef PJOK_MATH_PRIVATE_H
#define PJOK_MATH_PRIVATE_H
#include <math.h>
#include <stdint.h>
#include <string.h>

/* The bits move unconverted, so 1.0f reads as 0x3F800000; memcpy avoids the aliasing rule a
   pointer cast would break. The argument is evaluated once, into a local. */
#define GET_FLOAT_WORD(i, d) do { float f_ = (d); uint32_t u_; memcpy(&u_, &f_, 4); (i) = u_; } while (0)
#define SET_FLOAT_WORD(d, i) do { uint32_t u_ = (i); float f_; memcpy(&f_, &u_, 4); (d) = f_; } while (0)
#define EXTRACT_WORDS64(i, d) do { double f_ = (d); uint64_t u_; memcpy(&u_, &f_, 8); (i) = u_; } while (0)
#define INSERT_WORDS64(d, i) do { uint64_t u_ = (i); double f_; memcpy(&f_, &u_, 8); (d) = f_; } while (0)
#endif
