// The program cache on Mesa's software renderer: programs linked by one renderer are taken from
// the file by the next and draw the same; a file that is cut short, made by another driver or
// cannot be written means compiling as before.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/gl/program_cache.h"
#include "platform/ui.h"
#include "tests/render/render_fixture.h"

namespace sk::test {
namespace {

class ProgramCacheTest : public RenderTest {
  protected:
    void TearDown() override { std::remove(path.c_str()); }

    // A frame with the 3D pass and the UI (a rounded panel, a sprite, text) on screen.
    void buildScene() {
        addCamera({0, 0, -6}, {0, 0, 0});
        addLight({1, -1, 1});
        addMesh(Mesh::box(), {0, 0, 0}, {0.8f, 0.5f, 0.2f, 1.f});
        Canvas& c = ui::canvas(engine(), "UI");
        ui::panel(c.object(), "Panel", ui::centred({0, -500}, {600, 200}), {0, 0, 0, 0.6f},
                  Sprite::Rounded);
        ui::image(c.object(), "Star", ui::centred({0, 500}, {200, 200}), Sprite::Star);
        ui::label(c.object(), "Text", "Cached 123", ui::centred({0, -500}, {600, 200}));
    }

    // Hands the drawing over to a new renderer that uses the cache at `file`.
    GlRenderer& takeOver(const std::string& file) {
        renderer->releaseGl();  // draws nothing from here on
        auto next = std::make_unique<GlRenderer>(engine(), file);
        renderer = next.get();
        engine().addSystem(std::move(next));
        return *renderer;
    }

    std::string fileText() const {
        std::ifstream f(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }

    const std::string path =
        ::testing::TempDir() + "/programs_" + std::to_string(getpid()) + ".bin";
};

TEST_F(ProgramCacheTest, ASecondRendererTakesEveryProgramFromTheFileAndDrawsTheSame) {
    buildScene();
    frame();
    const std::vector<uint8_t> compiledOnly = pixels;

    std::remove(path.c_str());
    GlRenderer& first = takeOver(path);
    ASSERT_TRUE(first.ready()) << lastError();
    EXPECT_EQ(first.programsLoaded(), 0);
    ASSERT_FALSE(fileText().empty()) << "the file is written";
    frame();
    EXPECT_TRUE(pixels == compiledOnly);

    GlRenderer& second = takeOver(path);
    ASSERT_TRUE(second.ready()) << lastError();
    EXPECT_EQ(second.programsLoaded(), 3);  // the mesh program and the UI's two
    frame();
    EXPECT_TRUE(pixels == compiledOnly);
    EXPECT_EQ(lastError(), "");
}

TEST_F(ProgramCacheTest, AFileCutShortOrOfAnotherDriverIsCompiledOverSilently) {
    buildScene();
    frame();
    const std::vector<uint8_t> compiledOnly = pixels;
    std::remove(path.c_str());
    takeOver(path);
    const std::string good = fileText();
    ASSERT_GT(good.size(), 100u);

    std::string otherDriver = good;
    otherDriver.replace(otherDriver.find('\n') + 1, 4, "XXXX");
    const std::string files[] = {good.substr(0, good.size() / 2), good.substr(0, 10), otherDriver,
                                 "not a cache at all"};
    for (const std::string& bad : files) {
        SCOPED_TRACE(bad.substr(0, 24));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
        GlRenderer& r = takeOver(path);
        ASSERT_TRUE(r.ready()) << lastError();
        EXPECT_EQ(r.programsLoaded(), 0);
        frame();
        EXPECT_TRUE(pixels == compiledOnly);
        EXPECT_EQ(fileText(), good) << "written again, whole";
    }
    EXPECT_EQ(lastError(), "");
}

TEST_F(ProgramCacheTest, AFileThatCannotBeWrittenGivesOneLineAndTheRendererStillDraws) {
    buildScene();
    const size_t before = engine().log.entries().size();
    GlRenderer& r = takeOver("/proc/no-such-folder/programs.bin");
    ASSERT_TRUE(r.ready()) << lastError();
    ASSERT_EQ(engine().log.entries().size(), before + 1);
    const LogEntry& line = engine().log.entries().back();
    EXPECT_EQ(line.level, LogLevel::Info);
    EXPECT_TRUE(line.text.starts_with(
        "renderer: cannot keep the compiled programs in /proc/no-such-folder/programs.bin ("))
        << line.text;
    frame();
    EXPECT_GT(countDiffering(bytes({0.2f, 0.3f, 0.5f}), 0, 0, kWidth, kHeight, true), 1000);
}

}  // namespace
}  // namespace sk::test
