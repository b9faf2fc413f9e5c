/* The standard names of glibc's maths as compiled here (CMakeLists.txt), so
 * that the game's calls, and the compiler's own (GCC turns a sinf and a cosf
 * of one angle into sincosf), reach them and not the system's libm. */
#include "glibc_math.h"

float sinf(float x) { return pjok_glibc_sinf(x); }
float cosf(float x) { return pjok_glibc_cosf(x); }
void sincosf(float x, float *s, float *c) { pjok_glibc_sincosf(x, s, c); }
float exp2f(float x) { return pjok_glibc_exp2f(x); }
float fmodf(float x, float y) { return pjok_glibc_fmodf(x, y); }
double exp2(double x) { return pjok_glibc_exp2(x); }
double floor(double x) { return pjok_glibc_floor(x); }
