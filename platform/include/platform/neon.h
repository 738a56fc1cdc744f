/* Brackets code that uses the NEON registers. Thread context; nothing between the two may sleep. */
#ifndef PLATFORM_NEON_H
#define PLATFORM_NEON_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* On the chip these are the kernel's own exports. */
void kernel_neon_begin(void);
void kernel_neon_end(void);

VEMO_END_DECLS

#endif
