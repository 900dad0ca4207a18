# Third-party libraries, found once and exposed as imported targets.
# Their headers are system includes so their warnings stay out of our build.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS filesystem system serialization)
find_package(ZLIB REQUIRED)

pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gthread-2.0)

find_path(GMP_INCLUDE_DIR gmpxx.h REQUIRED)
find_library(GMP_LIBRARY gmp REQUIRED)
find_library(GMPXX_LIBRARY gmpxx REQUIRED)
add_library(tarnel_gmp INTERFACE)
target_include_directories(tarnel_gmp SYSTEM INTERFACE ${GMP_INCLUDE_DIR})
target_link_libraries(tarnel_gmp INTERFACE ${GMPXX_LIBRARY} ${GMP_LIBRARY})
