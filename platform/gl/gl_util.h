// Small OpenGL ES 3.0 helpers shared by the render passes: shader programs, error lines.
//
// Everything here needs the renderer's GL context to be current on the calling thread.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <GLES3/gl3.h>

#include <string>

namespace sk {

class Log;

namespace gl {

// Compiles and links a program from `#version 300 es` sources; 0 (and an error line naming
// the stage and the compiler's message) when it fails. `label` names it in the line.
// `retrievable`: its binary will be asked for (glGetProgramBinary).
GLuint buildProgram(const char* label, const char* vertexSource, const char* fragmentSource,
                    Log& log, bool retrievable = false);
// A uniform's location in `program` (-1 when the compiler dropped it).
GLint uniform(GLuint program, const char* name);
// Logs (once per distinct code) a pending GL error with where it was noticed; true if any.
bool checkError(const char* where, Log& log);

}  // namespace gl
}  // namespace sk
