// What the kernel's module loader reaches, through the C shell. Thread context.
#pragma once

#include <vemo/types.h>

VEMO_BEGIN_DECLS

// The bodies of init_module and cleanup_module: one line in the log, then the list. Loading always succeeds.
int VemoModuleLoad(void);
void VemoModuleUnload(void);

// The start-up and shutdown lists. A step that fails says so itself, and the list goes on.
int camdriver_init(void);
void camdriver_exit(void);

int fake_kernel_init(void);

VEMO_END_DECLS
