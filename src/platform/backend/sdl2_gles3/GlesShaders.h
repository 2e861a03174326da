#pragma once
// Built-in GLSL ES 3.00 sources of the GL device. Attribute locations:
// 0 position, 1 normal, 2 uv, 3 colour.
#include <string>

namespace tv::gles_shaders {

// Compiles and links a program on the current GL context; 0 with the info
// log in `error` when either stage or the link fails.
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

extern const char* const MESH_VS;
extern const char* const MESH_FS;  // lit when u_lit == 1
extern const char* const LINES_VS;
extern const char* const LINES_FS;
extern const char* const UI_VS;
extern const char* const UI_FS;    // text (R8 coverage) when u_text == 1
// Full-screen passes (one triangle, no vertex data), only while an effect is on.
extern const char* const FULLSCREEN_VS;
extern const char* const COPY_FS;           // the 3D view stretched onto the window
extern const char* const DOF_BLUR_FS;       // half resolution: blurred picture, blur amount in alpha
extern const char* const DOF_COMPOSITE_FS;  // sharp or blurred by the blur amount
extern const char* const FALLBACK_VS;
extern const char* const FALLBACK_FS;
// Adds one step of red per fragment (with additive blending): the debug
// count of pixels shaded.
extern const char* const COUNT_FS;

}  // namespace tv::gles_shaders
