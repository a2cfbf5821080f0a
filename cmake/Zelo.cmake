# Helpers shared by every folder of the build.
include(GoogleTest)

function(zelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wno-unused-parameter)
endfunction()

# zelo_library(<name> SOURCES <files...> [LINK <targets...>])
# A static library of one subsystem. Include paths start at src/, so code includes
# "engine/engine.h", "base/edition.h" and so on.
function(zelo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  zelo_warnings(${name})
endfunction()

# zelo_test(<name> SOURCES <files...> [LINK <targets...>] [DEPENDS <targets...>])
# A GoogleTest program registered with CTest, one CTest entry per test case. Tests run
# without a display or a sound card and with a private configuration folder. DEPENDS names
# the generated parts of the product tree a test reads (zelo_skin, zelo_sound_library, or
# zelo_product for the whole tree).
function(zelo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    ZELO_PRODUCT_DIR="${ZELO_PRODUCT_DIR}"
    ZELO_PROGRAM_DIR="${ZELO_PROGRAM_DIR}"
    ZELO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZELO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    ZELO_BINARY="$<TARGET_FILE:zelo>")
  zelo_warnings(${name})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  # The environment goes in through `env` as the test launcher: a list-valued ENVIRONMENT
  # property does not survive test discovery.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;QT_QPA_PLATFORM=offscreen;ZELO_AUDIO=null;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# zelo_bench(<name> SOURCES <files...> [LINK <targets...>])
function(zelo_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/bench")
  target_compile_definitions(${name} PRIVATE ZELO_PRODUCT_DIR="${ZELO_PRODUCT_DIR}")
  zelo_warnings(${name})
endfunction()
