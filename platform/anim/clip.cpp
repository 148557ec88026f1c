// Animation clips: keyframed curves, their sampling, and the grouping of curves into tracks.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "platform/animation.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The automatic tangent (value per second) at key i: the slope between its neighbours, flat at
// the first and the last key so that a smooth curve eases into and out of its end values.
float autoTangent(const std::vector<Keyframe>& k, size_t i) {
    if (i == 0 || i + 1 >= k.size()) return 0.f;
    const float span = k[i + 1].time - k[i - 1].time;
    return span > 0 ? (k[i + 1].value - k[i - 1].value) / span : 0.f;
}

// Cubic Hermite interpolation between keys i and i+1 at fraction s of the segment.
float hermite(const std::vector<Keyframe>& k, size_t i, float s) {
    const float h = k[i + 1].time - k[i].time;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k[i].value + h10 * h * autoTangent(k, i) + h01 * k[i + 1].value +
           h11 * h * autoTangent(k, i + 1);
}

constexpr Channel kPositionAxes[3] = {Channel::PositionX, Channel::PositionY, Channel::PositionZ};
constexpr Channel kRotationAxes[3] = {Channel::RotationX, Channel::RotationY, Channel::RotationZ};
constexpr Channel kScaleAxes[3] = {Channel::ScaleX, Channel::ScaleY, Channel::ScaleZ};

// Splits vector keys into one list of scalar keys per axis.
std::vector<Keyframe> axisKeys(const std::vector<VectorKey>& keys, int axis) {
    std::vector<Keyframe> out;
    out.reserve(keys.size());
    for (const VectorKey& k : keys) out.push_back({k.time, k.value[axis]});
    return out;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

float Curve::sample(float t) const {
    if (keys.empty()) return 0.f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // keys[i].time <= t < keys[i + 1].time, so the segment has a positive duration.
    const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                        [](float v, const Keyframe& k) { return v < k.time; });
    const size_t i = size_t(after - keys.begin()) - 1;
    const Keyframe& a = keys[i];
    const Keyframe& b = keys[i + 1];
    const float s = (t - a.time) / (b.time - a.time);
    switch (interpolation) {
        case Interpolation::Step:
            return a.value;
        case Interpolation::Smooth:
            return hermite(keys, i, s);
        case Interpolation::Linear:
            break;
    }
    return a.value + (b.value - a.value) * s;
}

AnimationClip::AnimationClip(std::string n) : name(std::move(n)) {}

AnimationClip& AnimationClip::curve(std::string path, Channel channel, std::vector<Keyframe> keys,
                                    Interpolation interpolation) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    addCurve({std::move(path), channel, interpolation, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::position(std::string path, const std::vector<VectorKey>& keys,
                                       Interpolation interpolation) {
    for (int a = 0; a < 3; ++a) curve(path, kPositionAxes[a], axisKeys(keys, a), interpolation);
    return *this;
}

AnimationClip& AnimationClip::rotation(std::string path, const std::vector<VectorKey>& degrees,
                                       Interpolation interpolation) {
    for (int a = 0; a < 3; ++a) curve(path, kRotationAxes[a], axisKeys(degrees, a), interpolation);
    return *this;
}

AnimationClip& AnimationClip::scale(std::string path, const std::vector<VectorKey>& keys,
                                    Interpolation interpolation) {
    for (int a = 0; a < 3; ++a) curve(path, kScaleAxes[a], axisKeys(keys, a), interpolation);
    return *this;
}

AnimationClip& AnimationClip::setLength(float seconds) {
    length_ = std::max(0.f, seconds);
    lengthSet_ = true;
    return *this;
}

void AnimationClip::addCurve(Curve c) {
    if (!lengthSet_ && !c.keys.empty()) length_ = std::max(length_, c.keys.back().time);
    const int ch = int(c.channel);
    auto track = std::find_if(tracks_.begin(), tracks_.end(),
                              [&](const Track& t) { return t.path == c.path; });
    if (track == tracks_.end()) {
        Track t{c.path, {}, false, false, false};
        std::fill(std::begin(t.curve), std::end(t.curve), -1);
        tracks_.push_back(std::move(t));
        track = tracks_.end() - 1;
    }
    if (track->curve[ch] >= 0) {
        curves_[size_t(track->curve[ch])] = std::move(c);  // a later curve replaces an earlier one
    } else {
        track->curve[ch] = int(curves_.size());
        curves_.push_back(std::move(c));
    }
    track->moves = track->curve[0] >= 0 || track->curve[1] >= 0 || track->curve[2] >= 0;
    track->turns = track->curve[3] >= 0 || track->curve[4] >= 0 || track->curve[5] >= 0;
    track->scales = track->curve[6] >= 0 || track->curve[7] >= 0 || track->curve[8] >= 0;
}

}  // namespace sk
