set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

# Soft float, as the kernel is built: the hard-float toolchain's headers refuse it.
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_C_FLAGS_INIT "-marm -march=armv7-a -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-marm -march=armv7-a -mfloat-abi=soft -Wno-psabi")

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
