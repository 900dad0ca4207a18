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

# Schema validation of the financial report and statistical tables.
pkg_check_modules(XERCES REQUIRED IMPORTED_TARGET xerces-c)
# Certificates of the signature check.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
# Workbooks (.xlsx files are zip archives).
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# SHA-1 of the upload queue and of downloaded updates (mbed TLS 2.28 has no
# pkg-config file).
find_path(MBEDTLS_INCLUDE_DIR mbedtls/sha1.h REQUIRED)
find_library(MBEDCRYPTO_LIBRARY mbedcrypto REQUIRED)
add_library(tarnel_mbedcrypto INTERFACE)
target_include_directories(tarnel_mbedcrypto SYSTEM INTERFACE ${MBEDTLS_INCLUDE_DIR})
target_link_libraries(tarnel_mbedcrypto INTERFACE ${MBEDCRYPTO_LIBRARY})

# The window program only.
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-2.4 libglademm-2.4)

# Debian's own python3, which sees python3-openpyxl (the first python3 on
# PATH may not): it makes the workbook templates and reads workbooks in tests.
set(TARNEL_PYTHON /usr/bin/python3 CACHE FILEPATH "Python 3 with openpyxl")
execute_process(COMMAND ${TARNEL_PYTHON} -c "import openpyxl"
                RESULT_VARIABLE _openpyxl_missing OUTPUT_QUIET ERROR_QUIET)
if(_openpyxl_missing)
  message(FATAL_ERROR "${TARNEL_PYTHON} cannot import openpyxl (Debian package python3-openpyxl)")
endif()
