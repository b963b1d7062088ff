# sprout_public_headers(TARGET SCOPE DIR) puts src/DIR, and only it, on TARGET's include
# path as "DIR/...": build/include/TARGET/DIR links to src/DIR. The folders of the
# libraries a target links come with them, so a header of a library it does not link
# is not found.
function(sprout_public_headers target scope dir)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${dir}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  if(NOT EXISTS "${root}/${dir}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${dir}" "${root}/${dir}" SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# sprout_library(NAME DIR DEPS...) builds every .cpp under src/DIR into a static library.
function(sprout_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    sprout_public_headers(${name} PUBLIC ${dir})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    sprout_public_headers(${name} INTERFACE ${dir})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# sprout_test(NAME DIR DEPS...) builds every .cpp under tests/DIR into one GoogleTest binary.
function(sprout_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SPROUT_CONTENT_DIR="${SPROUT_CONTENT_DIR}"
    SPROUT_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
  # Cases of parameterised tests are named by their generators, not by a dump of the value.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

# sprout_component_library(NAME DIR DEPS...) is a library whose components register
# themselves (SPROUT_REGISTER_TYPE): NAME links the whole archive NAME_objects, so no
# registration is dropped by the linker.
function(sprout_component_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  add_library(${name}_objects STATIC ${sources})
  sprout_public_headers(${name}_objects PUBLIC ${dir})
  target_link_libraries(${name}_objects PUBLIC ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_objects>")
endfunction()
