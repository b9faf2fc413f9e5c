/* Symbol aliases are glibc's business; glibc_math/names.c gives the names. */
#define libm_alias_double(from, to)
#define libm_alias_double_other(from, to)
