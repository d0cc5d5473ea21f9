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

# A header-only library of the native /usr/include for a cross build, seen through a folder of
# its own so that the cross compiler never reads the rest of the native headers.
function(tabvox_native_headers target header folder)
  find_path(headers_of_${folder} ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/headers/${folder})
  file(CREATE_LINK ${headers_of_${folder}}/${folder} ${CMAKE_BINARY_DIR}/headers/${folder}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE ${CMAKE_BINARY_DIR}/headers/${folder})
endfunction()

if(CMAKE_CROSSCOMPILING)
  tabvox_native_headers(CLI11::CLI11 CLI/CLI.hpp CLI)
  tabvox_native_headers(nlohmann_json::nlohmann_json nlohmann/json.hpp nlohmann)
  # Debian builds toml++ as a shared library for the machine itself; its headers alone are the
  # whole library too.
  tabvox_native_headers(tomlplusplus::tomlplusplus toml++/toml.h toml++)
  target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)
else()
  find_package(CLI11 REQUIRED)
  find_package(nlohmann_json 3 REQUIRED)
  find_package(tomlplusplus REQUIRED)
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
