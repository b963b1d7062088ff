# Loaded before the project by the headless build check (headless_build_test.cpp): a
# headless configuration that asks for a window or glTF package stops here.
macro(find_package name)
  if("${name}" MATCHES "^(SDL2|SDL2_mixer|OpenGL|TinyGLTF|tinygltf|glfw3|epoxy)$")
    message(FATAL_ERROR "the headless build asks for the package ${name}")
  endif()
  _find_package(${ARGV})
endmacro()
