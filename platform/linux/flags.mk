# Compiler flags for every kernel module of this tree.
ccflags-y += -std=gnu11 -Werror -Wno-declaration-after-statement
ccflags-y += $(addprefix -I$(VEMO_ROOT)/,include platform/include platform/linux/include)
ccflags-y += -I$(VEMO_ROOT)/build/arm/generated -I$(VEMO_ROOT)/chip_common
