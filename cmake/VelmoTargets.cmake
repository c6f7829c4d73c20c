# Helpers shared by every CMakeLists of the project.

# Our own code builds with every warning as an error.
function(velmo_warnings target)
    # -Wrestrict: false positives inside std::string with GCC 12 at -O3 (GCC PR105329).
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# One static library per core subsystem folder (src/core/NAME), made of every .cpp in it.
# Headers are included as "NAME/Unit.h" from src/core.
function(velmo_core_part name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
    add_library(velmo_${name} STATIC ${srcs})
    target_include_directories(velmo_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(velmo_${name} PUBLIC ${ARG_DEPS})
    velmo_warnings(velmo_${name})
endfunction()

# A GoogleTest executable from every .cpp in a test folder; each test case becomes one CTest test with LABEL.
# One label only (gtest_discover_tests flattens a list); a folder whose tests need a second label adds it with
# set_property(DIRECTORY PROPERTY LABELS ...).
function(velmo_gtest name label)
    cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;SOURCES" ${ARGN})
    if(ARG_SOURCES)
        set(srcs ${ARG_SOURCES})
    else()
        file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT srcs)
        message(STATUS "${name}: no test sources yet")
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    # Shared helpers of the tests (tests/support/...).
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(TARGET velmo_test_support)
        target_link_libraries(${name} PRIVATE velmo_test_support)
    endif()
    target_compile_definitions(${name} PRIVATE VELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               VELMO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    velmo_warnings(${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${label}" TIMEOUT ${ARG_TIMEOUT})
endfunction()
