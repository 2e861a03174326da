# Precompiled headers. Nearly every file includes the standard library and,
# through Reflection.h, the JSON library: they are parsed once per compiler
# into a header that every engine and game library reuses; the test programs
# share one that adds GoogleTest. Only outside headers go in, so a missing
# include of our own still fails to build.
# ccache hits with them given CCACHE_SLOPPINESS=pch_defines,time_macros (set
# by the launcher in the top CMakeLists) and the flags below.
option(TOVRIN_PCH "Use precompiled headers" ON)

set(TOVRIN_PCH_HEADERS
  <algorithm> <cmath> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <utility> <vector> <nlohmann/json.hpp>)

if(TOVRIN_PCH)
  # gcc: ccache hashes the precompiled header named in the preprocessed text;
  # clang: no time stamp inside the header, so a rebuilt one still matches.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fpch-preprocess>
                      "$<$<COMPILE_LANG_AND_ID:CXX,Clang>:SHELL:-Xclang -fno-pch-timestamp>")
  # gcc 12 reports its known false -Warray-bounds, -Wstringop-overflow,
  # -Wstringop-overread and -Wrestrict inside std::string concatenation once
  # the library comes from a precompiled header; which one, and in which
  # file, depends on the length of the source folder's path
  # (std::string(TOVRIN_SOURCE_DIR) + "..."), so a clone elsewhere would fail
  # where this one passes. Without the header the same code compiles clean;
  # the sanitizer build still checks every access at run time.
  add_compile_options("$<$<AND:$<COMPILE_LANG_AND_ID:CXX,GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread;-Wno-restrict>")
  set(TOVRIN_PCH_HOST_SOURCE ${CMAKE_BINARY_DIR}/pch_host.cpp)
  file(WRITE ${TOVRIN_PCH_HOST_SOURCE} "// Compiles the shared precompiled headers.\n")
endif()

# Uses the shared precompiled header in `target` (a library or program of
# ours). The host targets carry no compile definitions: a definition that
# differed from the one the header was built with would make the compiler
# refuse it (an error: CMake adds -Winvalid-pch). OWN gives the target its
# own copy instead, for targets whose vendor flags define macros
# (_DEFAULT_SOURCE, _REENTRANT) that change the system headers.
function(tovrin_use_pch target)
  cmake_parse_arguments(P "OWN" "" "" ${ARGN})
  if(NOT TOVRIN_PCH)
    return()
  endif()
  if(P_OWN)
    target_precompile_headers(${target} PRIVATE ${TOVRIN_PCH_HEADERS})
    return()
  endif()
  if(NOT TARGET tovrin_pch)
    add_library(tovrin_pch OBJECT ${TOVRIN_PCH_HOST_SOURCE})
    target_link_libraries(tovrin_pch PRIVATE nlohmann_json::nlohmann_json tovrin_warnings)
    target_precompile_headers(tovrin_pch PRIVATE ${TOVRIN_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM tovrin_pch)
endfunction()

# The same for a test program: the shared header adds GoogleTest.
function(tovrin_use_test_pch target)
  if(NOT TOVRIN_PCH)
    return()
  endif()
  if(NOT TARGET tovrin_test_pch)
    add_library(tovrin_test_pch OBJECT ${TOVRIN_PCH_HOST_SOURCE})
    target_link_libraries(tovrin_test_pch PRIVATE tv_base GTest::gtest tovrin_warnings)
    target_precompile_headers(tovrin_test_pch PRIVATE ${TOVRIN_PCH_HEADERS} <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM tovrin_test_pch)
endfunction()
