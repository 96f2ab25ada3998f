# The fuzz harnesses inside the test build. They are a build of their own (this folder's
# CMakeLists.txt, with clang, whose libFuzzer they need), made as part of the test build and
# run by CTest, each for a few seconds from its seed corpus.
include(ExternalProject)

find_program(POEMGRID_CLANGXX NAMES clang++ clang++-14)
if(NOT POEMGRID_CLANGXX)
  message(FATAL_ERROR "the fuzz harnesses need clang++ (scripts/install-deps installs it)")
endif()

set(POEMGRID_FUZZ_BUILD ${CMAKE_BINARY_DIR}/fuzz)
include(${CMAKE_CURRENT_LIST_DIR}/harness_list.cmake)

set(byproducts)
foreach(harness IN LISTS POEMGRID_FUZZ_HARNESSES)
  list(APPEND byproducts ${POEMGRID_FUZZ_BUILD}/fuzz_${harness})
endforeach()

ExternalProject_Add(fuzz_harnesses
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${POEMGRID_FUZZ_BUILD}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${POEMGRID_CLANGXX} -DPOEMGRID_ASSETS_DIR=${POEMGRID_ASSETS_DIR}
  # The build of its own decides what is out of date, every time the test build is built.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${byproducts}
  INSTALL_COMMAND "")

# A crash, a leak, a sanitizer report or a broken check fails the test; the input that did it
# stays under fuzz-runs/NAME/findings in the test build and is tried first by every later run.
foreach(harness IN LISTS POEMGRID_FUZZ_HARNESSES)
  add_test(NAME Fuzz.${harness}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-harness ${POEMGRID_FUZZ_BUILD}/fuzz_${harness}
            ${CMAKE_CURRENT_LIST_DIR}/${harness} ${CMAKE_BINARY_DIR}/fuzz-runs/${harness}
            ${POEMGRID_FUZZ_SECONDS})
  set_tests_properties(Fuzz.${harness} PROPERTIES TIMEOUT 300)
endforeach()
