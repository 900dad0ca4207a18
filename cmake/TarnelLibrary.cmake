# tarnel_add_library(NAME DIRS <dirs...> LIBS <libs...>): a static library of
# every .cpp in the given folders. New sources are picked up without editing
# the build files.
function(tarnel_add_library name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS" ${ARGN})
  set(_srcs)
  foreach(d ${A_DIRS})
    file(GLOB _s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND _srcs ${_s})
  endforeach()
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    set(_scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(_scope INTERFACE)
  endif()
  target_include_directories(${name} ${_scope} ${A_DIRS})
  target_link_libraries(${name} ${_scope} ${A_LIBS})
endfunction()

# tarnel_add_test(NAME DIR [LIBS...]): one GoogleTest program of every .cpp in DIR.
function(tarnel_add_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  # Helpers shared by the test programs (temporary folders, fixtures).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
  target_compile_definitions(${name} PRIVATE
    TARNEL_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    TARNEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TARNEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# tarnel_copy_glade(TARGET DEST): DEST/glade is kept a copy of the screens and
# images of glade/ (refreshed when one of them changes) before TARGET builds;
# the program and the GUI tests load them from there.
function(tarnel_copy_glade target dest)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/glade/*)
  set(_stamp ${dest}/glade.stamp)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${dest}/glade
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/glade ${dest}/glade
    COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
    DEPENDS ${_files}
    COMMENT "Copying glade/ to ${dest}"
    VERBATIM)
  add_custom_target(${target}_glade DEPENDS ${_stamp})
  add_dependencies(${target} ${target}_glade)
endfunction()
