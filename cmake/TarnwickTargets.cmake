# Shared settings for every target of the project.

set(TARNWICK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wno-missing-field-initializers)

# Test data lives beside the project; the environment may point elsewhere.
if(DEFINED ENV{TARNWICK_FIXTURES})
    set(TARNWICK_FIXTURES_DIR "$ENV{TARNWICK_FIXTURES}")
elseif(EXISTS "${CMAKE_SOURCE_DIR}/../shared/fixtures")
    get_filename_component(TARNWICK_FIXTURES_DIR "${CMAKE_SOURCE_DIR}/../shared/fixtures" ABSOLUTE)
else()
    set(TARNWICK_FIXTURES_DIR "")
endif()

# tarnwick_add_folders(folder ...): adds each folder below the current one that
# has a CMakeLists.txt and is not named in TARNWICK_EXCLUDE_DIRS.
function(tarnwick_add_folders)
    foreach(dir IN LISTS ARGN)
        if(NOT dir IN_LIST TARNWICK_EXCLUDE_DIRS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# tarnwick_library(name SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(tarnwick_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
    target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# tarnwick_test(name SOURCES ... LIBS ... [QT])
# GoogleTest by default; QT marks a Qt Test executable (one test per executable).
# Every test runs with a private home so no test touches the user's real folders.
function(tarnwick_test name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${TARNWICK_WARNINGS})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
    set(env "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_DATA_HOME=${home}/.local/share"
            "XDG_DOCUMENTS_DIR=${home}/Documents" "TARNWICK_FIXTURES=${TARNWICK_FIXTURES_DIR}"
            "TARNWICK_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
    if(ARG_QT)
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
        add_test(NAME ${name} COMMAND ${name})
        # Window tests share one display: run side by side, one test's window
        # takes the focus another waits for.
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" RESOURCE_LOCK display)
    else()
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} tarnwick_testsupport GTest::gtest_main GTest::gmock)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
        # gtest_discover_tests loses every entry but the first of a list-valued
        # property, so the environment is set by a script that runs after the
        # discovered tests are known.
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
        file(WRITE "${script}"
             "if(${name}_TESTS)\n"
             "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${env}\")\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    endif()
endfunction()
