// `skarvel --screenshot FILE`: a window run (offscreen, no display needed) writes a PNG of its
// last frame after its script; without a window the flag is refused.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace sk {
namespace {

struct RunResult {
    // The exit code after WEXITSTATUS, so 0 to 255, not the raw status that std::system returns.
    int code;
    std::string err;
};

// Runs the binary on SDL's offscreen driver; stderr is kept to look into.
RunResult skarvel(const std::string& args) {
    // The process id keeps test processes running side by side apart; within one process each call
    // overwrites the file, as `2>` truncates it.
    const std::string errFile =
        ::testing::TempDir() + "/shot_err_" + std::to_string(getpid()) + ".txt";
    // The shell splits args at spaces, so a path passed in must contain none.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(SKARVEL_BINARY) + " " +
                            args + " >/dev/null 2>" + errFile;
    const int status = std::system(cmd.c_str());
    std::string err;
    // If the file can't be opened, err stays empty and the exit code is still reported.
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) err.append(buf.data(), n);
        std::fclose(f);
    }
    return {WEXITSTATUS(status), err};
}

std::string temp(const std::string& name) {
    return ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
}

TEST(Screenshot, AWindowRunWritesThePngOfItsLastFrame) {
    const std::string png = temp("shot.png"), script = temp("shot_script.txt");
    // A file left by an earlier process with the same id would otherwise pass for this run's PNG.
    std::remove(png.c_str());
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("# the pointer moves and nothing is pressed\n0.1 drag 5 5\n0.2 drag 9 9\n", f);
        std::fclose(f);
    }
    const RunResult r = skarvel("--seconds 0.5 --script " + script + " --screenshot " + png +
                                " --save " + temp("shot.db"));
    ASSERT_EQ(r.code, 0) << r.err;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so pixel i has its alpha at byte i * 4 +
    // 3; channels gets the file's own count. The deleter frees the pixels even when an ASSERT
    // returns early.
    std::unique_ptr<unsigned char, void (*)(void*)> px(stbi_load(png.c_str(), &w, &h, &channels, 4),
                                                       stbi_image_free);
    ASSERT_TRUE(px) << "no PNG at " << png;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // ASSERT stops at the first bad pixel instead of reporting up to 540 * 960 = 518400 of them.
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(px.get()[i * 4 + 3], 255) << "opaque";
}

TEST(Screenshot, RefusedWithoutAWindowOrAWritablePath) {
    const RunResult headless = skarvel("--headless --screenshot " + temp("never.png"));
    EXPECT_EQ(headless.code, 2);
    // The flag's name in stderr ties exit code 2 to this refusal rather than to some other error.
    EXPECT_NE(headless.err.find("--screenshot"), std::string::npos) << headless.err;
    // The directory is missing, so the PNG can't be created there.
    const RunResult nowhere =
        skarvel("--seconds 0.1 --screenshot /nonexistent-dir/x.png --save " + temp("s2.db"));
    EXPECT_EQ(nowhere.code, 2);
    EXPECT_NE(nowhere.err.find("--screenshot"), std::string::npos) << nowhere.err;
}

}  // namespace
}  // namespace sk
