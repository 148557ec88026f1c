// The Android bridge over JNI: what the engine runs on a phone, where JNI_OnLoad hands the app
// its Java VM. Here it runs against an in-process JVM in the tests.
//
// Classes are found by name (FindClass, then the thread's context class loader, which is how a
// thread of our own reaches the app's classes on a phone). Methods, constructors and static
// fields are found by reflection on their names and the arguments given: among the public
// members whose parameters accept the arguments (an int also goes to a long parameter; a string
// to any parameter a java.lang.String can be passed to; an object to its class or a class it
// extends), the one whose parameter types match the arguments most exactly is taken. What is
// found is kept, keyed by the class and the argument types, so a repeated call reflects once.
//
// Values: a returned java.lang.String becomes a string, a long[] a vector, other objects a
// JavaRef holding a global reference (released when the last JavaRef goes). Every operation
// works in a local reference frame of its own, so it leaves no local reference behind. A Java
// exception is cleared and thrown as AndroidError with the exception's text.
//
// Threads: any thread; a thread that is not attached to the VM is attached (as a daemon) on its
// first call and stays attached.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <jni.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/android.h"

namespace sk {

class JniBridge final : public AndroidBridge {
  public:
    explicit JniBridge(JavaVM* vm);
    ~JniBridge() override;

    JavaRef loadClass(std::string_view name) override;
    JavaRef newObject(const JavaRef& cls, std::span<const JavaValue> args) override;
    JavaValue getStatic(const JavaRef& cls, std::string_view field) override;
    JavaValue call(const JavaRef& object, std::string_view method,
                   std::span<const JavaValue> args) override;
    JavaValue callStatic(const JavaRef& cls, std::string_view method,
                         std::span<const JavaValue> args) override;

    // Members found by reflection so far (each is reflected once).
    size_t resolvedMembers() const;

    // ---- For the implementation ----
    enum class Type : uint8_t {
        Void,
        Boolean,
        Byte,
        Char,
        Short,
        Int,
        Long,
        Float,
        Double,
        Object
    };
    struct Member {
        jmethodID method = nullptr;
        jfieldID field = nullptr;
        Type result = Type::Void;
        std::vector<Type> params;
    };

  private:
    JNIEnv* env();
    void loadReflection(JNIEnv* env);
    const Member& resolve(JNIEnv* env, jclass cls, const std::string& className,
                          std::string_view name, std::span<const JavaValue> args, int what);

    JavaVM* vm_;
    std::once_flag reflectionOnce_;
    // java.lang.Class, Method, Constructor, Field, String and their reflective methods.
    jclass classClass_ = nullptr, stringClass_ = nullptr, threadClass_ = nullptr;
    jmethodID getName_ = nullptr, getMethods_ = nullptr, getConstructors_ = nullptr,
              getFieldM_ = nullptr, methodParams_ = nullptr, methodReturn_ = nullptr,
              methodModifiers_ = nullptr, methodName_ = nullptr, ctorParams_ = nullptr,
              fieldType_ = nullptr, fieldModifiers_ = nullptr, toString_ = nullptr,
              currentThread_ = nullptr, contextLoader_ = nullptr, loadClassM_ = nullptr;
    mutable std::mutex m_;
    std::unordered_map<std::string, Member> members_;
};

}  // namespace sk
