#pragma once
// Shader programs from GLSL source.
#include <cstdint>
#include <string>

namespace engine::render {

// Compiles and links a vertex and a fragment shader; 0 with the compiler's or linker's message on failure.
uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::render
