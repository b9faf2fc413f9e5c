/* Keeps an operation that raises a floating-point exception; the values are
 * the same without it. */
#ifndef PJOK_MATH_BARRIERS_H
#define PJOK_MATH_BARRIERS_H
#define math_opt_barrier(x) ({ volatile __typeof(x) b_ = (x); b_; })
#define math_force_eval(x) ((void)math_opt_barrier(x))
#endif
