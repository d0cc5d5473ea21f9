# The libraries Tabvox builds on. A native build takes Debian's packages; a cross build compiles
# tinyxml2 and GoogleTest from their sources (Debian's source package, /usr/src/googletest) with
# the cross compiler and uses CLI11's headers as they are.

set(TABVOX_TINYXML2_SOURCE "" CACHE PATH "Folder holding tinyxml2.cpp, built instead of the installed library")
if(TABVOX_TINYXML2_SOURCE)
  add_library(tinyxml2 STATIC ${TABVOX_TINYXML2_SOURCE}/tinyxml2.cpp)
  target_include_directories(tinyxml2 SYSTEM PUBLIC ${TABVOX_TINYXML2_SOURCE})
  add_library(tinyxml2::tinyxml2 ALIAS tinyxml2)
else()
  find_package(tinyxml2 REQUIRED)
endif()

if(CMAKE_CROSSCOMPILING)
  # Header-only. Seen through a folder of their own, so the cross compiler never reads the rest
  # of the native /usr/include.
  find_path(TABVOX_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/cli11)
  file(CREATE_LINK ${TABVOX_CLI11_HEADERS}/CLI ${CMAKE_BINARY_DIR}/cli11/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  target_include_directories(CLI11::CLI11 INTERFACE ${CMAKE_BINARY_DIR}/cli11)
else()
  find_package(CLI11 REQUIRED)
endif()

set(TABVOX_GOOGLETEST_SOURCE "" CACHE PATH "GoogleTest's source folder, built instead of the installed library")
if(TABVOX_BUILD_TESTS)
  if(TABVOX_GOOGLETEST_SOURCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    # Defines GTest::gtest, GTest::gtest_main, GTest::gmock and GTest::gmock_main itself.
    add_subdirectory(${TABVOX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  else()
    find_package(GTest REQUIRED)
  endif()
endif()
