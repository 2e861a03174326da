/*
 * Builds GL programs from pairs of GLSL ES sources and holds the text of the built-in shaders.
 * LinkProgram runs each source through CompileStage, links the results and returns the program
 * name; a failed step releases what was made before it and passes the driver's log back through
 * InfoLog. The vertex stages that read attributes use the same locations, so one vertex layout can
 * feed them all, while the full-screen stage derives its corners from the vertex index alone.
 */
#include "platform/backend/sdl2_gles3/GlesShaders.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace tv::gles_shaders {
namespace {

// Asks for the log's length first, which counts the terminating NUL, then strips trailing NULs and
// newlines so the text sits cleanly inside one log message.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // Holds at least one byte, so a reported length of 0 still gives a valid buffer; that single NUL
  // is stripped below and the result is an empty string.
  std::string log(std::size_t(std::max(length, 1)), '\0');
  if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
  else glGetShaderInfoLog(object, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// On failure the shader object is already deleted when 0 comes back, so a caller only has to
// release stages that did compile.
GLuint CompileStage(GLenum stage, const char* source, std::string& error) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The log belongs to the shader object, so it has to be read before the delete.
    error = InfoLog(s, false);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Leaves `error` untouched on success, so callers must test the returned name and not the string.
// The caller owns the program.
unsigned LinkProgram(const char* vs, const char* fs, std::string& error) {
  GLuint v = CompileStage(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = CompileStage(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    // The vertex stage did compile, so it would leak if this early return did not delete it.
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it once the program holding it is gone.
  // Doing it here covers both the success and the failure path below.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = InfoLog(p, true);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Inputs (uniform colours, vertex colours, textures) are sRGB-encoded. The
// mesh shader decodes them, lights and fogs in linear space and encodes its
// result; everything else works in display space, so the picture needs no
// final pass and blending happens in display space.

const char* const MESH_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_viewDistance;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
  v_color = vec4(pow(max(a_color.rgb, vec3(0.0)), vec3(2.2)), a_color.a);
  v_viewDistance = length((u_view * world).xyz);
  gl_Position = u_viewProj * world;
}
)";

// Lighting multiplies the base colour, then emission is added, then fog covers both, so distant
// glowing surfaces fade too. With a fog range of 10 to 50, a distance of 30 gives f = 20 / 40 =
// 0.5, an even mix; the 0.0001 floor avoids a division by zero when both ends are equal. The light
// direction points away from the light, hence the minus sign. Alpha passes through light and fog
// unchanged.
const char* const MESH_FS = R"(#version 300 es
precision highp float;
precision highp int;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_viewDistance;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_emission;
uniform int u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform int u_fog;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  t.rgb = pow(t.rgb, vec3(2.2));
  vec4 base = u_color * t * v_color;
  vec3 c = base.rgb;
  if (u_lit == 1) {
    vec3 n = normalize(v_normal);
    float d = max(dot(n, -u_lightDirection), 0.0);
    c = base.rgb * (u_ambient + u_lightColor * d);
  }
  c += u_emission;
  if (u_fog == 1) {
    float f = clamp((u_fogRange.y - v_viewDistance) / max(u_fogRange.y - u_fogRange.x, 0.0001), 0.0, 1.0);
    c = mix(u_fogColor, c, f);
  }
  c = clamp(c, 0.0, 1.0);
  o_color = vec4(mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c)), base.a);
}
)";

// Positions are taken as world space: there is no model matrix, so callers must transform line
// vertices beforehand.
const char* const LINES_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

const char* const LINES_FS = R"(#version 300 es
precision highp float;
precision highp int;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

const char* const UI_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// For text, the red channel scales only the alpha: coverage 0.5 with a vertex alpha of 0.8 gives
// 0.4, and the colour stays the vertex's own. Otherwise the texel and the vertex colour are
// multiplied, alpha included.
const char* const UI_FS = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_text;
out vec4 o_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  o_color = u_text == 1 ? vec4(v_color.rgb, v_color.a * t.r) : t * v_color;
}
)";

// Must be drawn with three vertices. Indices 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence
// clip positions (-1,-1), (3,-1) and (-1,3). That one triangle covers the whole view, and the
// visible part of v_uv runs from 0 to 1.
const char* const FULLSCREEN_VS = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1 so that whatever blending left in the scene's alpha does not reach the
// output.
const char* const COPY_FS = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_scene;
out vec4 o_color;
void main() { o_color = vec4(texture(u_scene, v_uv).rgb, 1.0); }
)";

// Depth of field, at half resolution: the blur amount from the view depth's
// distance to the focus (alpha), and the picture gathered over a disc of
// that radius with eight taps (each a bilinear read, so four texels).
const char* const DOF_BLUR_FS = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 v_uv;
uniform sampler2D u_scene;
uniform sampler2D u_depth;
uniform vec4 u_dofParams;
uniform vec2 u_texel;
uniform vec3 u_projection;
out vec4 o_color;
const vec2 TAPS[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0), vec2(-0.7071, 0.7071),
                              vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0), vec2(0.7071, -0.7071));
float ViewDepth(float d) {
  float z = d * 2.0 - 1.0;
  if (u_projection.z > 0.5) return (z - u_projection.y) / u_projection.x;
  return u_projection.y / (z - u_projection.x);
}
void main() {
  float z = ViewDepth(texture(u_depth, v_uv).r);
  float blur = clamp(u_dofParams.x * max(abs(z - u_dofParams.y) - u_dofParams.z, 0.0) / max(z, 0.05), 0.0, 1.0);
  float radius = blur * u_dofParams.w;
  vec3 sum = texture(u_scene, v_uv).rgb;
  for (int i = 0; i < 8; ++i) sum += texture(u_scene, v_uv + TAPS[i] * radius * u_texel).rgb;
  o_color = vec4(sum / 9.0, blur);
}
)";

// The sharp picture where the blur radius is under half a pixel, the blurred
// one from a radius of two pixels on, mixed in between.
const char* const DOF_COMPOSITE_FS = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_scene;
uniform sampler2D u_blur;
uniform vec4 u_dofParams;
out vec4 o_color;
void main() {
  vec4 b = texture(u_blur, v_uv);
  float t = clamp((b.a * u_dofParams.w - 0.5) / 1.5, 0.0, 1.0);
  o_color = vec4(mix(texture(u_scene, v_uv).rgb, b.rgb, t), 1.0);
}
)";

// Serves both matrix conventions: u_useMvp at 1 takes the single combined matrix as UI_VS does,
// otherwise model and view-projection as MESH_VS does. It reads only the position, so it works
// with any layout that feeds location 0.
const char* const FALLBACK_VS = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_mvp;
uniform int u_useMvp;
void main() {
  gl_Position = u_useMvp == 1 ? u_mvp * vec4(a_position, 1.0) : u_viewProj * u_model * vec4(a_position, 1.0);
}
)";

const char* const FALLBACK_FS = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// One step is 1/255, the smallest increment of an 8-bit channel, so three fragments added on one
// pixel read back as 3. Such a channel saturates at 255.
const char* const COUNT_FS = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() { o_color = vec4(1.0 / 255.0, 0.0, 0.0, 0.0); }
)";

}  // namespace tv::gles_shaders
