// Shader programs and GL error lines.

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/app.h"
#include "platform/gl/gl_util.h"

namespace sk::gl {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Returns a shader the caller must delete, or 0 after logging the driver's message and deleting
// the failed shader itself.
GLuint compile(GLenum stage, const char* source, const char* label, Log& log) {
    const GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminator. When there is no message, one zero byte remains,
    // so text.data() is still a valid empty string.
    std::vector<char> text(size_t(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, GLsizei(text.size()), nullptr, text.data());
    log.error(std::string("renderer: the ") + label +
              (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
              " shader does not compile (needs OpenGL ES 3.0): " + text.data());
    glDeleteShader(s);
    return 0;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

GLuint buildProgram(const char* label, const char* vertexSource, const char* fragmentSource,
                    Log& log, bool retrievable) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, label, log);
    // Compiled even when the vertex stage failed, so a single run logs the errors of both stages.
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, label, log);
    if (!vs || !fs) {
        // One stage may have compiled although the other did not, and nothing else would free it.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // The hint has to be set before glLinkProgram, since it takes effect at linking.
    if (retrievable) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    // The shaders are still attached, so this only flags them; GL frees them together with the
    // program. Doing it before the status check covers both the success and the failure path.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return p;
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(size_t(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p, GLsizei(text.size()), nullptr, text.data());
    log.error(std::string("renderer: the ") + label + " program does not link: " + text.data());
    glDeleteProgram(p);
    return 0;
}

GLint uniform(GLuint program, const char* name) {
    return glGetUniformLocation(program, name);
}

bool checkError(const char* where, Log& log) {
    static GLenum lastLogged = GL_NO_ERROR;
    bool any = false;
    // glGetError hands out one recorded error per call, so the loop drains them all. One left
    // behind would be blamed on the `where` of a later call.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        any = true;
        // The last logged code is shared by all callers, so an error recurring every frame does
        // not flood the log. A skipped repeat still makes the function return true.
        if (e == lastLogged) continue;
        lastLogged = e;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", unsigned(e));
        log.error(std::string("renderer: GL error ") + code + " after " + where +
                  " (a driver without OpenGL ES 3.0, or a bug in the renderer)");
    }
    return any;
}

}  // namespace sk::gl
