// The in-process Java VM in which the JNI bridge's tests and benchmark run the stand-in Java
// classes of tests/android/java (compiled into the folder SKARVEL_JAVA_CLASSES names).
//
// A process can start one Java VM only: the first call starts it, every call returns the same
// one, or nullptr when it did not start. "-Xrs" keeps the VM's hands off the process's signals.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <jni.h>

#include <string>

namespace sk::test {

// The process's Java VM with `classPath` (a folder of .class files) on its class path.
inline JavaVM* standInJvm(const std::string& classPath) {
    static JavaVM* vm = [&] {
        std::string classPathOption = "-Djava.class.path=" + classPath;
        std::string reduceSignals = "-Xrs";
        JavaVMOption options[2];
        options[0].optionString = classPathOption.data();
        options[1].optionString = reduceSignals.data();
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        return JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) == JNI_OK ? made
                                                                                        : nullptr;
    }();
    return vm;
}

}  // namespace sk::test
