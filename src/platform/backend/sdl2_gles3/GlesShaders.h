#pragma once
// Built-in GLSL ES 3.00 sources of the GL device. Attribute locations:
// 0 position, 1 normal, 2 uv, 3 colour.
namespace tv::gles_shaders {

extern const char* const MESH_VS;
extern const char* const MESH_FS;  // lit when u_lit == 1
extern const char* const LINES_VS;
extern const char* const LINES_FS;
extern const char* const UI_VS;
extern const char* const UI_FS;    // text (R8 coverage) when u_text == 1
extern const char* const FINAL_VS;
extern const char* const FINAL_FS;
extern const char* const FALLBACK_VS;
extern const char* const FALLBACK_FS;

}  // namespace tv::gles_shaders
