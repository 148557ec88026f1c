// Scripted input: parsing the script file and feeding its actions on the frame clock.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <sstream>
#include <string_view>

#include "platform/core/script.h"
#include "platform/core/text_file.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr vec2 kReferenceScreen{1080.f, 1920.f};

// A whole word as a finite number; false too when it is beyond the range of a double, either
// way (1e400, or 1e-400, which strtod would round to 0).
bool parseNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && errno != ERANGE && std::isfinite(out);
}

// A pixel coordinate: a number that a float holds.
bool parseCoordinate(const std::string& word, double& out) {
    return parseNumber(word, out) && std::fabs(out) <= double(FLT_MAX);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

vec2 referenceToScreen(const Engine& engine, vec2 reference) {
    return reference * (engine.screenSize() / kReferenceScreen);
}

bool InputScript::parse(const std::string& text, std::string& error) {
    // A UTF-8 byte-order mark, which some editors put at the start of a text file, is no part of
    // the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream in(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(kByteOrderMark.size())
                                                             : text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // The line's words, split at any blank (space, tab, form feed, vertical tab, carriage
        // return). A line is blank or a comment by those same words, so that no line can be
        // taken for an action without a word to read.
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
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
            if (w.size() != 4 || !parseCoordinate(w[2], x) || !parseCoordinate(w[3], y))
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
    std::string text;
    const TextFileRead read = readTextFile(path, kTextFileLimit, text);
    if (!read.ok) {
        error = read.error ? "cannot read script file " + path : path + " " + read.why;
        return false;
    }
    if (!parse(text, error)) {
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
