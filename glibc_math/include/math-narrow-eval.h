/* Only targets without excess precision are built (the configure check). */
#define math_narrow_eval(x) (x)
