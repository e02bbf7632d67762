#pragma once
// Shader programs from GLSL source.
#include <cstdint>
#include <string>

namespace engine::render {

// Compiles and links a vertex and a fragment shader; 0 with the compiler's or linker's message on failure.
uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// Gives texture RGBA8 storage of width x height (linear, clamped at the edges) and attaches it as the colour
// of framebuffer fbo, making either when it is 0; leaves nothing bound.
void AllocateColourTarget(uint32_t& fbo, uint32_t& texture, int width, int height);

}  // namespace engine::render
