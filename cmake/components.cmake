# Components of the driver, and the two things that are made of them: programs on the host, and the module's object.

# Adds each of the folders that has a CMakeLists.txt, and every such folder below it.
function(vemo_add_subdirectories)
    foreach(root IN LISTS ARGN)
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
        foreach(list IN LISTS lists)
            cmake_path(GET list PARENT_PATH folder)
            get_directory_property(added DIRECTORY ${PROJECT_SOURCE_DIR} SUBDIRECTORIES)
            if(NOT folder IN_LIST added)
                add_subdirectory(${folder})
            endif()
        endforeach()
    endforeach()
endfunction()

# vemo_component(NAME [DEPENDS component...])
#
# Every .cpp below the calling folder, with the exports.def and params.def that lie in it.
function(vemo_component name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" DEPENDS)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    if(NOT sources)
        return()
    endif()

    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PRIVATE vemo_driver_flags vemo_host_flags)
    set_target_properties(${name} PROPERTIES VEMO_DEPENDS "${ARG_DEPENDS}")
    if(VEMO_MODULE)
        add_library(${name}_kernel OBJECT ${sources})
        target_link_libraries(${name}_kernel PRIVATE vemo_kernel_flags)
    endif()

    set_property(GLOBAL APPEND PROPERTY VEMO_COMPONENTS ${name})
    foreach(kind exports params)
        file(GLOB list CONFIGURE_DEPENDS ${kind}.def)
        set_property(GLOBAL APPEND PROPERTY VEMO_${kind} ${list})
    endforeach()
endfunction()

# The named components and all that they depend on; ALL stands for the whole driver.
function(vemo_closure result)
    get_property(known GLOBAL PROPERTY VEMO_COMPONENTS)
    set(pending base module ${ARGN})
    if("ALL" IN_LIST pending)
        set(pending ${known})
    endif()
    set(found)
    while(pending)
        list(POP_FRONT pending component)
        if(component IN_LIST known AND NOT component IN_LIST found)
            list(APPEND found ${component})
            get_target_property(depends ${component} VEMO_DEPENDS)
            list(APPEND pending ${depends})
        endif()
    endwhile()
    set(${result} ${found} PARENT_SCOPE)
endfunction()

# vemo_link_driver(TARGET component...)
#
# Makes a program of the components, the host platform, the chip model and the test board. The two markers enclose
# the driver's globals, which the board puts back to their initial values for each load.
function(vemo_link_driver target)
    vemo_closure(components ${ARGN})
    foreach(objects image_begin ${components} image_end)
        target_link_libraries(${target} PRIVATE $<TARGET_OBJECTS:${objects}>)
        add_dependencies(${target} ${objects})
    endforeach()
    target_link_libraries(${target} PRIVATE vemo_support)
    # The driver is C++, so a program in C links as one in C++.
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
endfunction()

# vemo_driver.o, which is all components as one object, and the lists that the module's C shell includes.
function(vemo_add_module_driver)
    get_property(components GLOBAL PROPERTY VEMO_COMPONENTS)
    list(TRANSFORM components APPEND _kernel OUTPUT_VARIABLE targets)
    list(TRANSFORM targets REPLACE ".+" "$<TARGET_OBJECTS:\\0>" OUTPUT_VARIABLE objects)
    add_custom_command(OUTPUT vemo_driver.o
        COMMAND ${CMAKE_LINKER} -r --force-group-allocation -o vemo_driver.o ${objects}
        DEPENDS ${targets} ${objects}
        COMMAND_EXPAND_LISTS)
    add_custom_target(vemo_driver ALL DEPENDS vemo_driver.o)

    foreach(kind exports params)
        get_property(lists GLOBAL PROPERTY VEMO_${kind})
        list(TRANSFORM lists REPLACE ".+" "#include \"\\0\"\n")
        list(JOIN lists "" includes)
        file(GENERATE OUTPUT generated/${kind}.def CONTENT "${includes}")
    endforeach()
endfunction()
