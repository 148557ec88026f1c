// The fragment inputs of every program the renderer builds: the same kinds and types in the 3D
// pass and in each UI program. Mesa's software renderer compiles its triangle set-up code once
// for each layout of fragment inputs, at the first draw that needs it, and the first frame pays
// for each compile (several milliseconds); a varying added to one pass alone gives the first
// frame a second compile without changing a pixel.

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gl/mesh_pass.h"
#include "platform/gl/ui_pass.h"

namespace sk::test {
namespace {

// The declared inputs ("flat vec4", "smooth vec4", ...), sorted: the linker orders the
// varyings by their kind, not by where they are declared.
std::vector<std::string> fragmentInputs(const std::string& source) {
    static const std::regex input(R"(^\s*(flat\s+|smooth\s+)?in\s+(\w+)\s+\w+\s*;)");
    std::vector<std::string> inputs;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, input)) continue;
        const std::string kind =
            m[1].matched && m[1].str().rfind("flat", 0) == 0 ? "flat" : "smooth";
        inputs.push_back(kind + " " + m[2].str());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

TEST(ShaderInputs, EveryProgramDeclaresTheSameFragmentInputsAsThe3DPass) {
    const std::vector<std::string> mesh = fragmentInputs(MeshPass::fragmentSource());
    // Whole vectors only: a vec3 and a vec4 are different layouts.
    const std::vector<std::string> expected = {"flat vec4", "flat vec4", "flat vec4", "smooth vec4",
                                               "smooth vec4"};
    EXPECT_EQ(mesh, expected);
    for (int p = 0; p < UIPass::kPrograms; ++p)
        EXPECT_EQ(fragmentInputs(UIPass::fragmentSource(p)), mesh) << "UI program " << p;
}

}  // namespace
}  // namespace sk::test
