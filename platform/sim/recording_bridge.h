// The recording Android bridge: writes down every bridge operation, one line each, and either
// answers with stand-in objects (the desktop app, which has no Java VM) or passes the operation
// on to another bridge and returns its answer (tests that watch a real bridge).
//
// Lines, with values as JavaValue::describe writes them:
//     loadClass android.content.Intent
//     new android.content.Intent()
//     getStatic android.content.Intent.ACTION_SEND
//     call android.content.Intent.setType("text/plain")
//     callStatic android.content.Intent.createChooser(android.content.Intent, "Share Via")
// An object is named by its class (a class object by its own name), so a line names the same
// object whichever bridge answers. Stand-in answers: loadClass and newObject give objects of that
// class, getStatic an object named after the field ("android.content.Intent.ACTION_SEND") and
// call or callStatic one named after the method ("getSystemService()"); a forwarding bridge
// records the real values instead ("android.intent.action.SEND").
// The latest `capacity` lines are kept; any thread may call.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/android.h"

namespace sk {

class RecordingBridge final : public AndroidBridge {
  public:
    explicit RecordingBridge(std::shared_ptr<AndroidBridge> forwardTo = nullptr,
                             size_t capacity = 4096);

    JavaRef loadClass(std::string_view name) override;
    JavaRef newObject(const JavaRef& cls, std::span<const JavaValue> args) override;
    JavaValue getStatic(const JavaRef& cls, std::string_view field) override;
    JavaValue call(const JavaRef& object, std::string_view method,
                   std::span<const JavaValue> args) override;
    JavaValue callStatic(const JavaRef& cls, std::string_view method,
                         std::span<const JavaValue> args) override;

    // The latest lines, oldest first; how many were written in all; forgetting them.
    std::vector<std::string> calls() const;
    uint64_t total() const;
    void clear();

  private:
    void note(std::string line);
    std::shared_ptr<AndroidBridge> forward_;
    size_t capacity_;
    mutable std::mutex m_;
    std::deque<std::string> lines_;
    uint64_t total_ = 0;
};

}  // namespace sk
