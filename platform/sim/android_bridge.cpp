// The parts of platform/android.h that every bridge shares: Java values, and the process's
// bridge (a recording bridge until another is installed).

// ---- Includes -------------------------------------------------------------------------------
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/android.h"
#include "platform/sim/recording_bridge.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// A function-local static is made on first call, so the lock is usable even from another file's
// static initialisers.
std::mutex& bridgeMutex() {
    static std::mutex m;
    return m;
}
// Read or replace the slot only with bridgeMutex() held. It is empty until a bridge is installed
// or androidBridge() makes the default.
std::shared_ptr<AndroidBridge>& bridgeSlot() {
    static std::shared_ptr<AndroidBridge> bridge;
    return bridge;
}
// Starts at 1, so a caller that remembers 0 for "nothing cached yet" sees a difference on its
// first comparison.
std::atomic<uint64_t> generation{1};

const char* kindName(JavaValue::Kind k) {
    switch (k) {
        case JavaValue::Kind::None:
            return "nothing";
        case JavaValue::Kind::Boolean:
            return "a boolean";
        case JavaValue::Kind::Int:
            return "an int";
        case JavaValue::Kind::Long:
            return "a long";
        case JavaValue::Kind::Double:
            return "a double";
        case JavaValue::Kind::String:
            return "a string";
        case JavaValue::Kind::LongArray:
            return "a long[]";
        case JavaValue::Kind::Object:
            return "an object";
    }
    return "?";
}

// The type T decides the match and nothing is converted: asLong() on an int throws "Java value:
// expected a long, got an int". The two kinds serve only that message. The result refers into the
// value itself, so a string, array or object reference lasts no longer than the JavaValue it came
// from.
template <class T>
const T& as(const auto& v, JavaValue::Kind want, JavaValue::Kind have) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw AndroidError(std::string("Java value: expected ") + kindName(want) + ", got " +
                       kindName(have));
}

// A string as a Java literal would show it ("a\nb" with the escape).
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // Only newlines, quotes and backslashes are escaped; other control characters, tabs
        // included, pass through unchanged.
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

bool JavaValue::asBoolean() const {
    return as<bool>(v_, Kind::Boolean, kind());
}
int32_t JavaValue::asInt() const {
    return as<int32_t>(v_, Kind::Int, kind());
}
int64_t JavaValue::asLong() const {
    return as<int64_t>(v_, Kind::Long, kind());
}
double JavaValue::asDouble() const {
    return as<double>(v_, Kind::Double, kind());
}
const std::string& JavaValue::asString() const {
    return as<std::string>(v_, Kind::String, kind());
}
const std::vector<int64_t>& JavaValue::asLongArray() const {
    return as<std::vector<int64_t>>(v_, Kind::LongArray, kind());
}
const JavaRef& JavaValue::asObject() const {
    return as<JavaRef>(v_, Kind::Object, kind());
}

std::string JavaValue::describe() const {
    switch (kind()) {
        case Kind::None:
            return "null";
        case Kind::Boolean:
            return asBoolean() ? "true" : "false";
        case Kind::Int:
            return std::to_string(asInt());
        case Kind::Long:
            return std::to_string(asLong());
        case Kind::Double: {
            char buf[32];
            // %g keeps six significant digits, so 3.0 prints as "3", just like an int, and
            // 1234567.0 as "1.23457e+06". The text is for reading, not for getting the value back.
            std::snprintf(buf, sizeof buf, "%g", asDouble());
            return buf;
        }
        case Kind::String:
            return quoted(asString());
        case Kind::LongArray: {
            std::string s = "[";
            for (size_t i = 0; i < asLongArray().size(); ++i)
                s += (i ? ", " : "") + std::to_string(asLongArray()[i]);
            return s + "]";
        }
        case Kind::Object:
            // A null object reference reads the same as a value of kind None.
            return asObject() ? asObject()->describe() : "null";
    }
    return "?";
}

// The check and the creation share one lock, so two threads cannot each make a default bridge. The
// lock ends on return and the slot keeps ownership, so the reference holds only until
// setAndroidBridge() replaces the bridge, unless someone else shares it.
AndroidBridge& androidBridge() {
    std::lock_guard lock(bridgeMutex());
    auto& slot = bridgeSlot();
    if (!slot) slot = std::make_shared<RecordingBridge>();
    return *slot;
}

void setAndroidBridge(std::shared_ptr<AndroidBridge> bridge) {
    std::lock_guard lock(bridgeMutex());
    // The old bridge may be destroyed here with the mutex held, so its destructor must not call
    // androidBridge(). Installing null empties the slot, and the next androidBridge() makes a new
    // recording bridge.
    bridgeSlot() = std::move(bridge);
    // Counted after the slot is filled, so whoever sees the new number also gets the new bridge.
    // Creating the default does not count as a change.
    generation.fetch_add(1);
}

uint64_t androidBridgeGeneration() {
    return generation.load();
}

}  // namespace sk
