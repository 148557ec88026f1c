// Shows that a fixture's error-line check (error_lines.h) is wired: a hook that throws in a frame,
// or in its destroyed hook while the fixture tears the scene down, fails the test, and so does an
// expected line that never comes; a declared one does not.
#pragma once

#include <memory>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/error_lines.h"
#include "tests/support/recorder.h"

namespace sk::test {

// `make()` returns a std::unique_ptr to a fresh fixture scene with `errors`, `h` and `engine()`.
template <class Make>
void expectTheFixtureFailsOnUndeclaredErrors(Make make) {
    auto throwInFrame = [&] {
        auto s = make();
        s->engine().createObject("Broken").template add<HookThrower>();
        s->h.step(2);
    };
    EXPECT_NONFATAL_FAILURE(throwInFrame(),
                            "error: Broken (HookThrower).frame: use of a destroyed");

    auto throwWhileTornDown = [&] {
        auto s = make();
        auto& t = s->engine().createObject("Broken").template add<HookThrower>();
        t.inFrame = false;
        t.inDestroyed = true;
        s->h.step();
    };
    EXPECT_NONFATAL_FAILURE(throwWhileTornDown(),
                            "error: Broken (HookThrower).destroyed: use of a destroyed");

    auto expectedNeverComes = [&] {
        auto s = make();
        s->errors.expect("a line no one logs");
        s->h.step();
    };
    EXPECT_NONFATAL_FAILURE(expectedNeverComes(), "expected, never logged: a line no one logs");

    // Declared: the same throwing hook passes.
    auto s = make();
    s->engine().createObject("Broken").template add<HookThrower>();
    s->errors.expect("Broken (HookThrower).frame: use of a destroyed");
    s->h.step(2);
}

}  // namespace sk::test
