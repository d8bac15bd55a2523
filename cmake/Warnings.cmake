# Warnings apply to our own targets only; call tarvena_warnings(target) on each.
function(tarvena_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wno-missing-field-initializers)
  if(TARVENA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12's optimiser reports standard-library copies it cannot bound (known false positives).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# A library or executable made of every .cpp in the calling folder (not recursive).
function(tarvena_sources out)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# tarvena_library(NAME [DEPS ...]): a static library of the folder's .cpp files, linked to DEPS.
# A folder with no sources yet becomes an interface library, so the tree configures while it grows.
function(tarvena_library name)
  tarvena_sources(srcs)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    tarvena_warnings(${name})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# tarvena_test(NAME [DEPS ...]): one GoogleTest executable of the folder's .cpp files, run by ctest.
function(tarvena_test name)
  tarvena_sources(srcs)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  tarvena_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TARVENA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             TARVENA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Labelled with the executable's name, so a preset can run the tests of some folders only.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 240 LABELS ${name})
endfunction()
