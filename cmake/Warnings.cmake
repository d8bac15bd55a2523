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

# tarvena_include_root(TARGET SCOPE FOLDER...): the target (and, PUBLIC, whatever links it) includes
# the folders' headers by their path from the repository root, "platform/core/World.h". The root is
# the target's own, in the build tree, holding links to those folders and no others: a header of a
# folder whose target is not linked is not found, so the compiler holds each target to its layer.
function(tarvena_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# tarvena_headers_of(TARGET SCOPE DEP...): the target includes the DEPs' headers without linking
# their code, for what implements an interface the program declares and is loaded beside it (a
# module). Only the DEPs' own roots: list each one whose headers are reached.
function(tarvena_headers_of target scope)
  foreach(dep ${ARGN})
    target_include_directories(${target} ${scope} $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
endfunction()

# tarvena_library(NAME [DEPS ...]): a static library of the folder's .cpp files, linked to DEPS,
# whose headers are included by whatever links it. A folder with no sources yet becomes an
# interface library, so the tree configures while it grows.
function(tarvena_library name)
  tarvena_sources(srcs)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    tarvena_warnings(${name})
    target_link_libraries(${name} PUBLIC ${ARGN})
    tarvena_include_root(${name} PUBLIC ${folder})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    tarvena_include_root(${name} INTERFACE ${folder})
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
  # Test helpers are shared between the folders of tests/.
  tarvena_include_root(${name} PRIVATE tests)
  target_compile_definitions(${name} PRIVATE TARVENA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             TARVENA_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Labelled with the executable's name, so a preset can run the tests of some folders only.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 240 LABELS ${name})
endfunction()
