# Project-wide helpers: one library per folder, tests, benchmarks and fuzz targets.

set(VX_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Woverloaded-virtual -Wimplicit-fallthrough -Werror)
# GCC 12 reports overlapping copies inside std::string at -O3 that cannot happen (its bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VX_WARNINGS -Wno-restrict)
endif()

if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(vx_warnings target)
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
  # The fuzz build uses clang, whose warning set differs; gcc's build is the one that gates.
  if(VX_FUZZ)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()

# Every library has its own include root in the build tree: a folder holding one link, to the
# library's source folder, placed at the path its headers are included by ("platform/gfx/Stage.h",
# "server/BackEnd.h"). A target's include path is then its own root and the roots of the libraries
# it links, so a header of a library it does not link is not found and the include fails to compile.
set(VX_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include_roots)

# vx_include_root(NAME FOLDER OUT): makes the root NAME for FOLDER and sets OUT to its path.
function(vx_include_root name folder out)
  file(RELATIVE_PATH include_path ${PROJECT_SOURCE_DIR}/src ${folder})
  if(include_path MATCHES "^\\.\\.")
    file(RELATIVE_PATH include_path ${PROJECT_SOURCE_DIR} ${folder})
  endif()
  set(root ${VX_INCLUDE_ROOTS}/${name})
  get_filename_component(parent ${root}/${include_path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${root}/${include_path} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# vx_library(NAME [RECURSE] [DEPS dep...])
# Makes the static library vx_NAME from the .cpp files of the calling folder.
function(vx_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(vx_${name} STATIC ${sources})
  vx_include_root(${name} ${CMAKE_CURRENT_SOURCE_DIR} root)
  target_include_directories(vx_${name} PUBLIC ${root})
  target_link_libraries(vx_${name} PUBLIC ${ARG_DEPS})
  vx_warnings(vx_${name})
endfunction()

# vx_test(NAME DEPS dep... [PROPERTIES name value...])
# Makes the GoogleTest program NAME from the .cpp files of the calling folder. A test that skips
# itself is reported by CTest as skipped, not as passed.
function(vx_test name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  # The test helpers are shared across the tests tree; the libraries come only through DEPS.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  vx_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" ${ARG_PROPERTIES})
endfunction()

# vx_bench(NAME SOURCE DEPS dep...)
function(vx_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  vx_warnings(${name})
endfunction()

# vx_fuzz(NAME SOURCE DEPS dep...)
function(vx_fuzz name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(vx_fuzz_all ${name})
endfunction()
