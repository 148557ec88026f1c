// The engine's bridge to Android classes: load a class by name, create an object, read a static
// field, call a method or a static method.
//
// On a phone the bridge is the JNI implementation (platform/android/jni_bridge.h) on the app's Java
// VM; the desktop app has no VM and uses a recording bridge that only writes down what it was
// asked (platform/sim/recording_bridge.h). Both are reached through androidBridge(), one per
// process, as the Java VM is.
//
// Calls name methods and fields only; the bridge finds the method whose parameters accept the
// arguments given (an object argument matches a parameter of its class or of a class it extends;
// a string, a parameter that a Java string can be passed to) and returns what it returns. Values
// cross as JavaValue: nothing, a boolean, an int, a long, a double, a string, a long[], or an
// object (a JavaRef, which keeps the Java object alive while held).
//
// Errors: an unknown class, method or field, or a Java exception, throws AndroidError naming it;
// the engine logs an exception that leaves a component hook and goes on. Threads: any thread
// may call; on a phone the bridge attaches a thread to the VM on its first call.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sk {

// ---- Values ---------------------------------------------------------------------------------

// A Java object held by a bridge (its implementation is the bridge's own).
class JavaObject {
  public:
    virtual ~JavaObject() = default;
    // A short description for logs ("android.content.Intent#3").
    virtual std::string describe() const = 0;
};
using JavaRef = std::shared_ptr<JavaObject>;

class JavaValue {
  public:
    enum class Kind { None, Boolean, Int, Long, Double, String, LongArray, Object };

    JavaValue() = default;
    JavaValue(bool b) : v_(b) {}
    JavaValue(int32_t i) : v_(i) {}
    JavaValue(int64_t l) : v_(l) {}
    JavaValue(double d) : v_(d) {}
    JavaValue(const char* s) : v_(std::string(s)) {}
    JavaValue(std::string s) : v_(std::move(s)) {}
    JavaValue(std::string_view s) : v_(std::string(s)) {}
    JavaValue(std::vector<int64_t> a) : v_(std::move(a)) {}
    JavaValue(JavaRef o) : v_(std::move(o)) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    // The value as one kind; AndroidError when it is another.
    bool asBoolean() const;
    int32_t asInt() const;
    int64_t asLong() const;
    double asDouble() const;
    const std::string& asString() const;
    const std::vector<int64_t>& asLongArray() const;
    const JavaRef& asObject() const;
    // The value as text for logs and records: 35, "text", [0, 100], android.os.Vibrator#2.
    std::string describe() const;

  private:
    std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<int64_t>,
                 JavaRef>
        v_;
};

struct AndroidError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- The bridge -----------------------------------------------------------------------------

class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;
    // The class of a dotted name ("android.content.Intent").
    virtual JavaRef loadClass(std::string_view name) = 0;
    // A new object of `cls`, made by the constructor that takes `args`.
    virtual JavaRef newObject(const JavaRef& cls, std::span<const JavaValue> args) = 0;
    // The static field `field` of `cls`.
    virtual JavaValue getStatic(const JavaRef& cls, std::string_view field) = 0;
    // Calls the method `method` of `object` (None for a void method).
    virtual JavaValue call(const JavaRef& object, std::string_view method,
                           std::span<const JavaValue> args) = 0;
    // Calls the static method `method` of `cls`.
    virtual JavaValue callStatic(const JavaRef& cls, std::string_view method,
                                 std::span<const JavaValue> args) = 0;

    // The same with the arguments listed: bridge.call(intent, "setType", "text/plain").
    template <class... A>
    JavaRef make(const JavaRef& cls, A&&... args) {
        const std::array<JavaValue, sizeof...(A)> v{JavaValue(std::forward<A>(args))...};
        return newObject(cls, v);
    }
    template <class... A>
    JavaValue invoke(const JavaRef& object, std::string_view method, A&&... args) {
        const std::array<JavaValue, sizeof...(A)> v{JavaValue(std::forward<A>(args))...};
        return call(object, method, v);
    }
    template <class... A>
    JavaValue invokeStatic(const JavaRef& cls, std::string_view method, A&&... args) {
        const std::array<JavaValue, sizeof...(A)> v{JavaValue(std::forward<A>(args))...};
        return callStatic(cls, method, v);
    }
};

// The engine's Android player class: its static "currentActivity" is the running activity.
inline constexpr std::string_view kPlayerClass = "com.veltra.engine.VeltraPlayer";

// The process's bridge (a recording bridge until another is installed).
AndroidBridge& androidBridge();
// Installs a bridge (an Android build at start, tests); nullptr returns to a fresh recording one.
void setAndroidBridge(std::shared_ptr<AndroidBridge> bridge);
// Counts the bridges installed so far: objects kept from a bridge belong to its generation.
uint64_t androidBridgeGeneration();

}  // namespace sk
