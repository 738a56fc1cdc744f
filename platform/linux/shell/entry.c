/* What the kernel's module loader calls. */
#include <linux/module.h>

#include <platform/client.h>

#include "module/module.h"

static int __init VemoInit(void) {
    CamSetClientModule(THIS_MODULE);
    return VemoModuleLoad();
}
module_init(VemoInit);

static void __exit VemoExit(void) {
    VemoModuleUnload();
}
module_exit(VemoExit);

MODULE_DESCRIPTION("Camera media hardware driver");
MODULE_LICENSE("GPL");
