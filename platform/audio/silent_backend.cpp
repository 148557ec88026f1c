// The silent backend: voices that sound nowhere, kept with their volume until stopped.

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/audio/backend.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

class SilentBackend : public AudioBackend {
  public:
    const char* name() const override { return "silent"; }

    int start(const AudioClipRef&, float volume, bool, std::string&) override {
        for (size_t i = 0; i < voices_.size(); ++i)
            if (!voices_[i].used) {
                voices_[i] = {true, volume};
                return int(i);
            }
        voices_.push_back({true, volume});
        return int(voices_.size() - 1);
    }
    void stop(int v) override {
        if (valid(v)) voices_[size_t(v)].used = false;
    }
    void setVolume(int v, float volume) override {
        if (valid(v)) voices_[size_t(v)].volume = volume;
    }
    // A silent voice sounds until stopped; the audio system ends one-shots by their duration.
    bool playing(int v) const override { return valid(v) && voices_[size_t(v)].used; }
    float appliedVolume(int v) const override { return valid(v) ? voices_[size_t(v)].volume : 0; }

  private:
    struct Voice {
        bool used;
        float volume;
    };
    bool valid(int v) const { return v >= 0 && size_t(v) < voices_.size(); }
    std::vector<Voice> voices_;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::unique_ptr<AudioBackend> makeSilentBackend() {
    return std::make_unique<SilentBackend>();
}

}  // namespace sk
