/* vemo_client.ko: a module in plain C that includes every exported header and links against every export. */
#include <linux/module.h>

#include "all_headers.h"

static const void* const kExports[] __used = {
#define VEMO_EXPORT(name) &name,
#include "exports.def"
};

/* To get here, the loader has resolved each of them and checked its version. */
static int __init ClientInit(void) {
    pr_info("client: linked against %zu exports\n", ARRAY_SIZE(kExports));
    return 0;
}
module_init(ClientInit);

static void __exit ClientExit(void) {}
module_exit(ClientExit);

MODULE_LICENSE("GPL");
