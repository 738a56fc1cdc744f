# Every bench/NAME_bench.cpp is a program that prints its rows of the "make bench" table.

include(cmake/programs.cmake)

# The harness knows the driver's code by its addresses, so all of it has to lie in link order, at a fixed place.
target_compile_options(vemo_driver_flags INTERFACE -fno-reorder-functions -fno-reorder-blocks-and-partition)
add_link_options(-no-pie -Wl,-z,now)

add_library(vemo_bench STATIC bench/harness/callgrind.cpp bench/harness/main.cpp)
target_link_libraries(vemo_bench PUBLIC vemo_support)

add_custom_target(benchmarks)
file(GLOB sources CONFIGURE_DEPENDS bench/*_bench.cpp)
foreach(source IN LISTS sources)
    vemo_single_file_program(${source})
    target_compile_options(${PROGRAM} PRIVATE -O1)
    target_link_libraries(${PROGRAM} PRIVATE vemo_bench)
    add_dependencies(benchmarks ${PROGRAM})
endforeach()
