/* glibc 2.36's maths compiled into the build (glibc_math/CMakeLists.txt).
 * Linking pjok_glibc_math also defines the standard names (sinf, cosf,
 * sincosf, exp2f, fmodf, exp2, floor) as these; the prefixed names are for
 * tools that compare them with another libm. errno and the floating-point
 * exception flags are set as glibc sets them. */
#ifndef PJOK_GLIBC_MATH_H
#define PJOK_GLIBC_MATH_H
#ifdef __cplusplus
extern "C" {
#endif
float pjok_glibc_sinf(float x);
float pjok_glibc_cosf(float x);
void pjok_glibc_sincosf(float x, float *s, float *c);
float pjok_glibc_exp2f(float x);
float pjok_glibc_fmodf(float x, float y);
double pjok_glibc_exp2(double x);
double pjok_glibc_floor(double x);
#ifdef __cplusplus
}
#endif
#endif
