// Fails the running test on an error line of the engine's log that the test did not declare.
//
// The engine catches an exception thrown by a component's hook (a dead handle in game code, say),
// logs it and carries on, so a test that only looks at the game's state would pass over it. A
// fixture holds one of these, declared before its harness so that it outlives the engine and
// also sees the lines logged while the scene is torn down:
//
//     ErrorLines errors;   // first
//     Harness h;
//     ...  errors.watch(h.engine.log);
//
// When the fixture ends, every error line must match a declared one. A test that provokes an
// error on purpose declares it: `expect(text)` accepts every error line containing `text` (or
// equal to it, with Match::Whole) and fails the test if none came; `allow(text)` only accepts
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/app.h"

namespace sk::test {

class ErrorLines {
  public:
    ErrorLines() = default;
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    ~ErrorLines() {
        check();
        if (log_) log_->setWatcher(nullptr);
    }

    // Collects the error lines of `log` from now on. The log must not outlive this check unless
    // `stop()` is called first.
    void watch(Log& log) {
        log_ = &log;
        log.setWatcher([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) seen_.emplace_back(text);
        });
    }
    // Stops collecting (the log is about to be destroyed before this check).
    void stop() {
        if (log_) log_->setWatcher(nullptr);
        log_ = nullptr;
    }
    // Whether a declared text is a part of the line or the whole line.
    enum class Match { Part, Whole };
    // Declares error lines containing `text` that the test provokes: at least one must come.
    void expect(std::string text, Match m = Match::Part) {
        declared_.push_back({std::move(text), true, m});
    }
    // Declares error lines containing `text` that may come.
    void allow(std::string text, Match m = Match::Part) {
        declared_.push_back({std::move(text), false, m});
    }
    // The error lines seen so far.
    const std::vector<std::string>& seen() const { return seen_; }

    // Reports the undeclared error lines and the expected ones that never came, as one failure,
    // then starts afresh (the expected lines are forgotten, the allowed ones kept). Runs by itself
    // when the check ends.
    void check() {
        std::string report;
        std::vector<bool> met(declared_.size(), false);
        for (const std::string& line : seen_) {
            bool declared = false;
            for (size_t i = 0; i < declared_.size(); ++i)
                if (declared_[i].matches(line)) {
                    met[i] = true;
                    declared = true;
                }
            if (!declared) report += "\n  error: " + line;
        }
        for (size_t i = 0; i < declared_.size(); ++i)
            if (declared_[i].required && !met[i])
                report += "\n  expected, never logged: " + declared_[i].text;
        seen_.clear();
        std::erase_if(declared_, [](const Declared& d) { return d.required; });
        if (!report.empty())
            ADD_FAILURE() << "the log's error lines are not the ones the test declared:" << report;
    }

  private:
    struct Declared {
        std::string text;
        bool required;
        Match match;
        bool matches(const std::string& line) const {
            return match == Match::Whole ? line == text : line.find(text) != std::string::npos;
        }
    };
    Log* log_ = nullptr;
    std::vector<std::string> seen_;
    std::vector<Declared> declared_;
};

// The runner's ad and leaderboard components report their progress at error level ("VURAZ ...",
// "Brivo...", "Veltra score uploading", "Add score: True"), as the game always has: in a scene
// with them these lines are its running commentary, not faults. Tests of that commentary read the
// log themselves.
inline void allowRunnerServiceLines(ErrorLines& errors) {
    for (const char* line : {"VEDIZIVAVAR BANNER REQUEST ARE MADE", "VURAZ ", "Brivo",
                             "Veltra score uploading", "Add score: ", "Show LB UI"})
        errors.allow(line);
}

}  // namespace sk::test
