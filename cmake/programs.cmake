# Fuzz targets and benchmarks: programs of one source file each.

# vemo_single_file_program(SOURCE)
#
# A program named after SOURCE, with the whole driver in it. The file can ask for something else in a line of its own:
#
#     // Build: [COMPONENTS component...] [SOURCES file...] [LIBRARIES library...] [RUNS count] [MAX_LEN bytes]
#
# SOURCES are relative to the root of the tree. RUNS and MAX_LEN are for fuzz targets; they come back to the caller,
# with the program's name, as PROGRAM_RUNS, PROGRAM_MAX_LEN and PROGRAM.
function(vemo_single_file_program source)
    cmake_path(GET source STEM name)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} wishes REGEX "^// Build: ")
    string(REPLACE "// Build: " "" wishes "${wishes}")
    string(REPLACE " " ";" wishes "${wishes}")
    cmake_parse_arguments(ARG "" "RUNS;MAX_LEN" "COMPONENTS;SOURCES;LIBRARIES" ${wishes})
    if(NOT ARG_COMPONENTS)
        set(ARG_COMPONENTS ALL)
    endif()
    list(TRANSFORM ARG_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)

    add_executable(${name} ${source} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    vemo_link_driver(${name} ${ARG_COMPONENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})

    set(PROGRAM ${name} PARENT_SCOPE)
    set(PROGRAM_RUNS ${ARG_RUNS} PARENT_SCOPE)
    set(PROGRAM_MAX_LEN ${ARG_MAX_LEN} PARENT_SCOPE)
endfunction()
