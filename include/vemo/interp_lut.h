/* The piecewise-linear curve that auto-exposure and the image-quality engine take from their users. */
#ifndef VEMO_INTERP_LUT_H
#define VEMO_INTERP_LUT_H

#include <vemo/types.h>

enum { INTERP_LUT_POINTS = 16 };

typedef struct InterpLut {
    u16 count;                /* 1 to 16 */
    s32 y[INTERP_LUT_POINTS]; /* outputs */
    s32 x[INTERP_LUT_POINTS]; /* inputs, all rising or all falling */
} InterpLut;
VEMO_ASSERT_SIZE(InterpLut, 132);

#endif
