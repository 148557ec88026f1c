// Links every library of the WebAssembly prefix and uses each once, so a broken or missing library
// shows up here and not first in the game: SDL2 opens a WebGL 2 context, SDL2_mixer opens audio
// and decodes a WAV from memory, Bullet drops a sphere, SQLite stores a row in memory. The frame
// clears the canvas to a colour that encodes the results and draws a triangle with GLES 3.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <btBulletDynamicsCommon.h>
#include <emscripten.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Runs one small check per library, keeps the outcomes in a single shared struct, and then shows
// them on the canvas for as long as the page lives. main opens the window and the GL context
// first, since the shader calls need a current context, then builds the program, runs the three
// checks and prints a verdict. Last it hands the frame function to the browser, which reads the
// stored results on each call and turns them into the clear colour.
struct Smoke {
    SDL_Window* window = nullptr;
    GLuint program = 0;
    int frames = 0;
    bool physics = false;
    bool store = false;
    bool sound = false;
};

Smoke smoke;  // outlives main: the browser calls the frame after main has returned

// Bullet: a sphere dropped on a plane comes to rest on it.
bool physicsWorks() {
    // The world keeps pointers to these four objects, so they are declared before it and destroyed
    // after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -10, 0));
    btStaticPlaneShape planeShape(btVector3(0, 1, 0), 0);
    // Mass 0 makes the plane a static body, which gravity does not move.
    btRigidBody plane(0, nullptr, &planeShape);
    world.addRigidBody(&plane);
    btSphereShape sphereShape(1);
    btVector3 inertia;
    sphereShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 5, 0)));
    btRigidBody sphere(1, &motion, &sphereShape, inertia);
    world.addRigidBody(&sphere);
    // Each call advances exactly one fixed step, so this simulates 4 seconds. The sphere's centre
    // falls from 5 to 1 in about 0.9 seconds, which leaves some 3 seconds to settle.
    for (int i = 0; i < 240; ++i) world.stepSimulation(1.0f / 60.0f, 1, 1.0f / 60.0f);
    float y = sphere.getCenterOfMassPosition().y();
    // The bodies are declared after the world and so are destroyed before it; they are taken out
    // first so that it holds no pointers to dead bodies.
    world.removeRigidBody(&sphere);
    world.removeRigidBody(&plane);
    std::printf("smoke: bullet sphere rests at y=%.3f\n", y);
    // At rest the centre lies one radius, 1, above the plane. Without contact it would be far
    // below zero by now.
    return y > 0.9f && y < 1.1f;
}

// SQLite: a row written and read back.
bool storeWorks() {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db, "CREATE TABLE t(k TEXT, v INTEGER); INSERT INTO t VALUES('a', 42);",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    // Stays 0 if any step below fails, so 42 at the end proves the whole round trip.
    int value = 0;
    if (ok &&
        sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k='a'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int(st, 0);
    // Finalizing a null statement does nothing, so this also holds when prepare was not reached.
    // It must come before the close, which refuses while statements are open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::printf("smoke: sqlite %s read %d (threadsafe=%d)\n", sqlite3_libversion(), value,
                sqlite3_threadsafe());
    return value == 42;
}

// SDL2_mixer: a tiny WAV built in memory decodes into a chunk.
bool soundWorks() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::printf("smoke: Mix_OpenAudio: %s\n", Mix_GetError());
        return false;
    }
    // A tenth of a second at 44100 Hz; 16-bit mono takes 2 bytes a sample, 8820 bytes in all.
    const uint32_t samples = 4410, dataBytes = samples * 2;
    std::vector<uint8_t> wav(44 + dataBytes, 0);
    // memcpy stores the bytes in memory order, which is little-endian on WebAssembly, as a WAV
    // file requires.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&wav[at], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 36 remaining header bytes plus 8820 of data give
    // 8856.
    put32(4, 36 + dataBytes);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, 44100 samples and 88200 bytes a second,
    // 2 bytes per sample frame, 16 bits.
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, 44100);
    put32(28, 88200);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, dataBytes);
    // A square wave with a period of 100 samples, so 441 Hz.
    for (uint32_t i = 0; i < samples; ++i)
        put16(44 + i * 2, uint16_t((i % 100) < 50 ? 3000 : -3000));
    // The final 1 makes the mixer close the stream itself. The stream reads straight from wav,
    // which must stay alive during the call.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    if (!chunk) {
        std::printf("smoke: Mix_LoadWAV_RW: %s\n", Mix_GetError());
        return false;
    }
    std::printf("smoke: mixer decoded %u bytes\n", chunk->alen);
    // The mixer converts to the device format, so the length need not be 8820; it is read before
    // the chunk is freed.
    bool ok = chunk->alen > 0;
    Mix_FreeChunk(chunk);
    return ok;
}

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::printf("smoke: shader: %s\n", log);
    }
    return s;
}

void frame(void*) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(smoke.window, &w, &h);
    glViewport(0, 0, w, h);
    // Red is low on success and high on failure, green and blue the reverse: all passing gives
    // (0.1, 0.3, 0.5), a failed store (0.1, 0, 0.5).
    glClearColor(smoke.physics ? 0.1f : 0.9f, smoke.store ? 0.3f : 0.0f, smoke.sound ? 0.5f : 0.0f,
                 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(smoke.program);
    // No vertex buffer is bound: the vertex shader picks its corner by gl_VertexID, 0 to 2.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(smoke.window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    if (++smoke.frames == 10) std::printf("smoke: 10 frames\n");
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        std::printf("smoke: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The attributes take effect when the window and context are created, so they are set before
    // both. ES 3.0 corresponds to WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    smoke.window =
        SDL_CreateWindow("smoke", 0, 0, 412, 915, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext gl = smoke.window ? SDL_GL_CreateContext(smoke.window) : nullptr;
    if (!gl) {
        std::printf("smoke: GL context: %s\n", SDL_GetError());
        return 1;
    }
    std::printf("smoke: GL %s, GLSL %s\n", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)));
    smoke.program = glCreateProgram();
    glAttachShader(
        smoke.program,
        compile(GL_VERTEX_SHADER,
                "#version 300 es\n"
                "void main(){ vec2 p[3] = vec2[3](vec2(-0.5,-0.5), vec2(0.5,-0.5), vec2(0.0,0.5));"
                " gl_Position = vec4(p[gl_VertexID], 0.0, 1.0); }"));
    glAttachShader(smoke.program, compile(GL_FRAGMENT_SHADER,
                                          "#version 300 es\n"
                                          "precision mediump float; out vec4 color; void main(){ "
                                          "color = vec4(1.0, 0.8, 0.1, 1.0); }"));
    glLinkProgram(smoke.program);
    // Each result is stored before they are combined, so one failure does not keep the later
    // checks from running.
    smoke.physics = physicsWorks();
    smoke.store = storeWorks();
    smoke.sound = soundWorks();
    std::printf("smoke: %s\n", smoke.physics && smoke.store && smoke.sound ? "ok" : "FAILED");
    // A rate of 0 leaves the pace to the browser's animation frames; the last 0 makes the call
    // return, so main ends while the frames go on.
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}
