/* Symbol aliases are glibc's business; glibc_math/names.c gives the names. */
#define libm_alias_float(from, to)
#define libm_alias_float_other(from, to)
