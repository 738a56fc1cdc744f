/* Turns the variables that the components list into module parameters. */
#include <linux/module.h>
#include <linux/moduleparam.h>

/* module_param() can neither put a dot in a name nor refer to a variable of the C++ code. */
#define DEFINE_PARAMETER(prefix, variable, type, mode)                               \
    extern char variable[];                                                          \
    __module_param_call(prefix, variable, &param_ops_##type, variable, mode, -1, 0); \
    MODULE_INFO(parmtype, prefix #variable ":" #type);

#define VEMO_PARAM(file, variable, type, mode) DEFINE_PARAMETER(#file ".", variable, type, mode)
#define VEMO_PLAIN_PARAM(variable, type, mode) DEFINE_PARAMETER("", variable, type, mode)
/* A text that is copied into a character array of `size` bytes. */
#define VEMO_STRING_PARAM(file, variable, size, mode)                                                    \
    extern char variable[];                                                                              \
    static const struct kparam_string variable##_string = {size, variable};                              \
    __module_param_call(#file ".", variable, &param_ops_string, .str = &variable##_string, mode, -1, 0); \
    MODULE_INFO(parmtype, #file "." #variable ":string");
#include "params.def"
