# One static library per folder: every .cpp of the folder (not its tests, not the units named
# after EXCLUDE) goes in. Tests of a folder live in <folder>/tests/*.cpp and form one test
# executable.
function(orv_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(unit ${ARG_EXCLUDE})
        list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${unit})
    endforeach()
    if(NOT srcs)
        # A folder whose units are not written yet: an interface library keeps callers linking.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Every test has a time limit, so that a hang or a loop gone quadratic fails within a
# minute or so and names its test, instead of taking the run's whole budget. A test of a
# suite named after SLOW (the keyboard journeys, which walk whole windows) has a limit of its
# own. The limits are five to six times the longest such test in the sanitizer build, the
# slower one (4.6 s and 13.4 s, with the tests side by side on a loaded machine), so that
# a run beside other work still passes.
# (-DORV_TEST_TIMEOUT=... and -DORV_SLOW_TEST_TIMEOUT=... set others.)
if(NOT DEFINED ORV_TEST_TIMEOUT)
    set(ORV_TEST_TIMEOUT 30)
endif()
if(NOT DEFINED ORV_SLOW_TEST_TIMEOUT)
    set(ORV_SLOW_TEST_TIMEOUT 75)
endif()

# Registers the gtest executable's tests with ctest, each with its time limit. SLOW: the
# gtest filters (Suite.*) of the tests that take ORV_SLOW_TEST_TIMEOUT.
function(orv_discover_tests target)
    cmake_parse_arguments(ARG "" "" "SLOW;PROPERTIES" ${ARGN})
    if(NOT ARG_SLOW)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT ${ORV_TEST_TIMEOUT} ${ARG_PROPERTIES})
        return()
    endif()
    list(JOIN ARG_SLOW ":" slow)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${slow}"
        PROPERTIES TIMEOUT ${ORV_TEST_TIMEOUT} ${ARG_PROPERTIES})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${slow}"
        PROPERTIES TIMEOUT ${ORV_SLOW_TEST_TIMEOUT} ${ARG_PROPERTIES})
endfunction()

function(orv_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS;SLOW" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(NOT srcs OR ORV_FUZZ)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        APP_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
    orv_discover_tests(${name} SLOW ${ARG_SLOW} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Copies the program's default data files next to an executable (its AppDir).
function(orv_copy_data target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data $<TARGET_FILE_DIR:${target}>)
endfunction()
