// Scripted input: parsing the script file and feeding its actions on the frame clock.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/script.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr vec2 kReferenceScreen{1080.f, 1920.f};

bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

vec2 referenceToScreen(const Engine& engine, vec2 reference) {
    return reference * (engine.screenSize() / kReferenceScreen);
}

bool InputScript::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string::npos || raw[first] == '#') continue;
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        ScriptAction a{};
        a.line = lineNo;
        if (!parseNumber(w[0], a.time) || a.time < 0)
            return fail("\"" + w[0] + "\" is not a time in seconds (a number ≥ 0)");
        if (w.size() < 2) return fail("an action must follow the time");
        const std::string& verb = w[1];
        if (verb == "tap") {
            if (w.size() != 3) return fail("tap takes one button name: <seconds> tap <name>");
            a.kind = ScriptAction::Kind::Tap;
            a.name = w[2];
        } else if (verb == "press" || verb == "drag" || verb == "release") {
            double x = 0, y = 0;
            if (w.size() != 4 || !parseNumber(w[2], x) || !parseNumber(w[3], y))
                return fail(verb + " takes two pixel coordinates: <seconds> " + verb + " X Y");
            a.kind = verb == "press"  ? ScriptAction::Kind::Press
                     : verb == "drag" ? ScriptAction::Kind::Drag
                                      : ScriptAction::Kind::Release;
            a.pos = vec2(float(x), float(y));
        } else if (verb == "key") {
            if (w.size() != 3 || (w[2] != "Escape" && w[2] != "Delete"))
                return fail("key takes Escape or Delete");
            a.kind = ScriptAction::Kind::Key;
            a.key = w[2] == "Escape" ? Key::Escape : Key::Delete;
        } else {
            return fail("unknown action \"" + verb + "\" (tap, press, drag, release, key)");
        }
        add(std::move(a));
    }
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read script file " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    if (!parse(ss.str(), error)) {
        error = path + " " + error;
        return false;
    }
    return true;
}

void InputScript::add(ScriptAction a) {
    // Keep the list ordered by time; actions at the same time keep their file order.
    auto at = std::upper_bound(actions_.begin() + long(next_), actions_.end(), a.time,
                               [](double t, const ScriptAction& x) { return t < x.time; });
    actions_.insert(at, std::move(a));
}

void InputScript::apply(Engine& engine, double clock) {
    while (next_ < actions_.size() && actions_[next_].time <= clock + 1e-9) {
        const ScriptAction& a = actions_[next_++];
        switch (a.kind) {
            case ScriptAction::Kind::Tap: {
                std::optional<vec2> at;
                if (engine.buttonLocator) at = engine.buttonLocator(engine, a.name);
                if (!at) {
                    engine.log.error("script line " + std::to_string(a.line) +
                                     ": no visible, interactable button \"" + a.name + "\"");
                    break;
                }
                engine.input.queuePress(*at);
                engine.input.queueRelease(*at);
                break;
            }
            case ScriptAction::Kind::Press:
                engine.input.queuePress(referenceToScreen(engine, a.pos));
                break;
            case ScriptAction::Kind::Drag:
                engine.input.queueMove(referenceToScreen(engine, a.pos));
                break;
            case ScriptAction::Kind::Release:
                engine.input.queueRelease(referenceToScreen(engine, a.pos));
                break;
            case ScriptAction::Kind::Key:
                engine.input.queueKey(a.key);
                break;
        }
    }
}

}  // namespace sk
