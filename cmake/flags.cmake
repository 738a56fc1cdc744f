# How each kind of code is compiled.

set(CMAKE_C_STANDARD 11)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_EXTENSIONS OFF)

find_program(CCACHE ccache)
if(CCACHE)
    # Paths relative to the tree, so that two checkouts share their objects.
    set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

# A char is unsigned on the chip, so it is everywhere.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -funsigned-char)
if(VEMO_FUZZ)
    # Clang is here for libFuzzer alone; the code is held to the warnings of the compiler that builds the module.
    add_compile_options(-w)
endif()
include_directories(include platform/include)

if(VEMO_SANITIZE)
    add_compile_options(-g1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
    set(VEMO_DRIVER_OPTIMISATION -O1)
else()
    set(VEMO_DRIVER_OPTIMISATION -O2)
endif()

# The driver, on either platform.
add_library(vemo_driver_flags INTERFACE)
target_include_directories(vemo_driver_flags INTERFACE chip_common)
target_compile_options(vemo_driver_flags INTERFACE
    ${VEMO_DRIVER_OPTIMISATION} -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-strict-aliasing -Wvla)

# The driver in the kernel.
add_library(vemo_kernel_flags INTERFACE)
target_include_directories(vemo_kernel_flags INTERFACE platform/linux/include)
target_link_libraries(vemo_kernel_flags INTERFACE vemo_driver_flags)
target_compile_options(vemo_kernel_flags INTERFACE
    -ffreestanding -fbuiltin -mabi=aapcs-linux -fshort-wchar -fno-pic -fno-stack-protector -funwind-tables -fno-common
    -fno-delete-null-pointer-checks -U_FORTIFY_SOURCE -Wframe-larger-than=1023)

# Whatever runs on the host platform: the driver, the chip model, tests, examples.
add_library(vemo_host_flags INTERFACE)
target_include_directories(vemo_host_flags INTERFACE platform/host/include)
