/* vemo_client.ko: a module in plain C that includes every exported header and links against every export. */
#include <linux/module.h>

#include "all_headers.h"
#include "tests/support/on_demand.h"

static const void* const kExports[] __used = {
#define VEMO_EXPORT(name) &name,
#include "exports.def"
};

static OnDemand onDemand;

/* To get here, the loader has resolved each export and checked its version. */
static int __init ClientInit(void) {
    pr_info("client: linked against %zu exports\n", ARRAY_SIZE(kExports));
    return StartOnDemandComponents(&onDemand) ? 0 : -EIO;
}
module_init(ClientInit);

static void __exit ClientExit(void) {
    StopOnDemandComponents(&onDemand);
}
module_exit(ClientExit);

MODULE_LICENSE("GPL");
