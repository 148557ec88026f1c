// The simulated share sheet: the ShareSheet of platform/share.h on the desktop and in a browser.
// Sharing hands the text to the platform's share target (platform/core/outside.h: the desktop
// clipboard when a window is open; a browser's share sheet or clipboard), shows it in a toast
// that says where it went, and records the request. Main thread only.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <deque>

#include "platform/share.h"

namespace sk {

class SimServices;

class SimShareSheet final : public ShareSheet {
  public:
    static constexpr size_t kKept = 64;  // requests kept for tests (the latest)

    explicit SimShareSheet(SimServices& services) : services_(services) {}
    void share(const ShareContent& content) override;

    // The latest requests, oldest first, and how many there were in all.
    const std::deque<ShareContent>& shared() const { return shared_; }
    uint64_t shareCount() const { return count_; }
    // The text last put on the clipboard (empty when nothing took it there).
    const std::string& clipboard() const { return clipboard_; }

  private:
    SimServices& services_;
    std::deque<ShareContent> shared_;
    uint64_t count_ = 0;
    std::string clipboard_;
};

}  // namespace sk
