/* Exports what the components list. With the real declarations in view, symbol versions follow the interface. */
#include <linux/export.h>
#include <linux/module.h>

#include "all_headers.h"

#define VEMO_EXPORT(name) EXPORT_SYMBOL(name);
#include "exports.def"
