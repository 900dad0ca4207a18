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
