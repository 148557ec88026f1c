/* Included ahead of every musl source here (-include): the C library's <math.h> first, then
   musl's visibility macro, and musl's internal names kept apart from that library's own
   declarations of the same names (glibc's <math.h> declares __sin, __cos, __tan and their long
   double forms with other types). */
#ifndef SKARVEL_MUSL_H
#define SKARVEL_MUSL_H
#include <math.h>
#define hidden __attribute__((__visibility__("hidden")))
#define __sin __skarvel_musl_sin
#define __cos __skarvel_musl_cos
#define __tan __skarvel_musl_tan
#define __sinl __skarvel_musl_sinl
#define __cosl __skarvel_musl_cosl
#define __tanl __skarvel_musl_tanl
#define __sindf __skarvel_musl_sindf
#define __cosdf __skarvel_musl_cosdf
#define __tandf __skarvel_musl_tandf
#define __rem_pio2 __skarvel_musl_rem_pio2
#define __rem_pio2f __skarvel_musl_rem_pio2f
#define __rem_pio2l __skarvel_musl_rem_pio2l
#define __rem_pio2_large __skarvel_musl_rem_pio2_large
#define __expo2 __skarvel_musl_expo2
#define __expo2f __skarvel_musl_expo2f
#endif
