/* glibc's C code, not the compiler's builtin, for floor. */
#define USE_FLOOR_BUILTIN 0
