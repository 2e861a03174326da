# A module is a static library made of every .cpp in the listed folders
# (not recursive). Folders may still be empty while a module is being built;
# such a module is an INTERFACE library until its first source file appears.
function(tovrin_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs "")
  foreach(d IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${TOVRIN_ROOT}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${TOVRIN_ROOT}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE tovrin_warnings ${M_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${TOVRIN_ROOT}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One GoogleTest executable per folder of tests/unit, linked to LIBS.
function(tovrin_test_dir dir)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${TOVRIN_ROOT}/tests/unit/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(exe ${dir}_tests)
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main tovrin_warnings)
  target_include_directories(${exe} PRIVATE ${TOVRIN_ROOT}/tests)
  target_compile_definitions(${exe} PRIVATE
    TOVRIN_SOURCE_DIR="${TOVRIN_ROOT}"
    TOVRIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${dir}")
endfunction()
