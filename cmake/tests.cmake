# GoogleTest programs.

# Built from source, so that the same one serves the host and the cross build.
find_path(GOOGLETEST_SOURCES googletest/src/gtest-all.cc PATHS /usr/src/googletest NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(vemo_gtest STATIC
    ${GOOGLETEST_SOURCES}/googletest/src/gtest-all.cc
    ${GOOGLETEST_SOURCES}/googlemock/src/gmock-all.cc
    ${PROJECT_SOURCE_DIR}/tests/support/gtest/main.cpp)
target_include_directories(vemo_gtest SYSTEM
    PUBLIC ${GOOGLETEST_SOURCES}/googletest/include ${GOOGLETEST_SOURCES}/googlemock/include
    PRIVATE ${GOOGLETEST_SOURCES}/googletest ${GOOGLETEST_SOURCES}/googlemock)
target_link_libraries(vemo_gtest PUBLIC vemo_support)
set_source_files_properties(${GOOGLETEST_SOURCES}/googletest/src/gtest-all.cc
    PROPERTIES COMPILE_OPTIONS "-include;${PROJECT_SOURCE_DIR}/tests/support/gtest/no_streaming.h")

# vemo_test(NAME COMPONENTS component... [SOURCES file...] [HOST_SOURCES file...] [HOST_LIBRARIES library...])
#
# The program NAME_test, of every .cpp in the calling folder and the SOURCES from elsewhere. The HOST_SOURCES among
# them need a library or a tool of the host's, and are left out of the cross build.
function(vemo_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "COMPONENTS;SOURCES;HOST_SOURCES;HOST_LIBRARIES")
    file(GLOB sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
    if(CMAKE_CROSSCOMPILING)
        list(REMOVE_ITEM sources ${ARG_HOST_SOURCES} "")
        set(ARG_HOST_LIBRARIES)
    endif()

    add_executable(${name}_test ${sources} ${ARG_SOURCES})
    set_target_properties(${name}_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    vemo_link_driver(${name}_test ${ARG_COMPONENTS})
    target_link_libraries(${name}_test PRIVATE vemo_gtest ${ARG_HOST_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name}_test --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
endfunction()
