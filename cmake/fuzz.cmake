# Every tests/fuzz/NAME_fuzz.cpp is a libFuzzer program, and a test that runs it for a fixed number of inputs.

include(cmake/programs.cmake)

# Only the driver's branches guide the fuzzer: new paths through the model or the board are of no interest.
target_compile_options(vemo_driver_flags INTERFACE -fsanitize=fuzzer-no-link)

add_custom_target(fuzz_targets)
enable_testing()

file(GLOB sources CONFIGURE_DEPENDS tests/fuzz/*_fuzz.cpp)
foreach(source IN LISTS sources)
    vemo_single_file_program(${source})
    target_compile_options(${PROGRAM} PRIVATE -O1)
    target_link_options(${PROGRAM} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${PROGRAM})

    # The options that the short run below and scripts/fuzz have in common.
    if(NOT PROGRAM_MAX_LEN)
        set(PROGRAM_MAX_LEN 4096)
    endif()
    # An input costs a whole module load, so without len_control=0 a run would never get beyond the shortest ones.
    set(options -max_len=${PROGRAM_MAX_LEN} -len_control=0 -timeout=120
        -artifact_prefix=${PROJECT_BINARY_DIR}/${PROGRAM}-)
    cmake_path(REPLACE_EXTENSION source dict OUTPUT_VARIABLE dictionary)
    if(EXISTS ${dictionary})
        list(APPEND options -dict=${dictionary})
    endif()
    file(GLOB seeds CONFIGURE_DEPENDS tests/fuzz/seeds/${PROGRAM}/*)
    if(seeds)
        list(JOIN seeds , seeds)
        list(APPEND options -seed_inputs=${seeds})
    endif()
    list(JOIN options "\n" lines)
    file(GENERATE OUTPUT ${PROGRAM}.options CONTENT "${lines}\n")

    if(NOT PROGRAM_RUNS)
        set(PROGRAM_RUNS 2000)
    endif()
    add_test(NAME ${PROGRAM} COMMAND ${PROGRAM} ${options} -seed=1 -runs=${PROGRAM_RUNS} -verbosity=0)
endforeach()
