// The JNI bridge: reflection to find members, conversions between JavaValue and jvalue, local
// reference frames, Java exceptions turned into AndroidError.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/android/jni_bridge.h"

#include "platform/android/utf16.h"

#include <limits>

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

using Type = JniBridge::Type;

constexpr jint kJniVersion = JNI_VERSION_1_6;
constexpr jint kStaticModifier = 0x0008;  // java.lang.reflect.Modifier.STATIC

// The numeric value becomes one character of the key that resolve builds, so each enumerator needs
// its own value and there can be at most ten while the key stays a single digit.
enum What { InstanceMethod, StaticMethod, Constructor, StaticField };

// A Java object held through a global reference.
class JniObject final : public JavaObject {
  public:
    // Takes over `global`, which must come from NewGlobalRef because the destructor deletes it.
    // `className` is more than log text: resolve puts it in its cache keys and fit compares it
    // with parameter types. For an instance it is the runtime class; for a handle made by
    // loadClass it is the name of the loaded class itself, not java.lang.Class.
    JniObject(JavaVM* vm, jobject global, std::string className)
        : vm_(vm), ref_(global), name_(std::move(className)) {}
    // The last JavaRef may be dropped on any thread, including one the VM has not seen, so the
    // thread is attached when it has no environment. Attaching as a daemon keeps the VM from
    // waiting for this thread at shutdown. DeleteGlobalRef is one of the few JNI calls permitted
    // while a Java exception is pending, so no check is needed first.
    ~JniObject() override {
        JNIEnv* env = nullptr;
        if (vm_->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK)
            vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr);
        if (env) env->DeleteGlobalRef(ref_);
    }
    std::string describe() const override { return name_; }
    jobject ref() const { return ref_; }

  private:
    JavaVM* vm_;
    jobject ref_;
    std::string name_;
};

// Pops every local reference made inside it.
class LocalFrame {
  public:
    // A native thread that stays attached does not return to Java, so without a frame its local
    // references would pile up until it detaches. Popping with nullptr carries no reference out: a
    // result must be a global reference or a C++ value before the frame ends. Being a destructor,
    // the pop also happens when check throws.
    explicit LocalFrame(JNIEnv* env) : env_(env) { env_->PushLocalFrame(64); }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

  private:
    JNIEnv* env_;
};

// ---- Internal helpers -----------------------------------------------------------------------

jstring newString(JNIEnv* env, std::string_view s) {
    // Goes through UTF-16 because NewStringUTF expects Java's modified UTF-8, which encodes
    // characters beyond U+FFFF and the zero character differently from standard UTF-8. NewString
    // takes a length, so no terminator is needed.
    const std::u16string u = toUtf16(s);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), jsize(u.size()));
}

// A null Java string reads as an empty one. The length is in UTF-16 units and has to be passed
// along, since GetStringChars does not promise a terminating zero. The characters belong to the
// VM, so they are released only after the conversion has copied them.
std::string readString(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    const jchar* chars = env->GetStringChars(s, nullptr);
    std::string out = toUtf8(reinterpret_cast<const char16_t*>(chars), size_t(n));
    env->ReleaseStringChars(s, chars);
    return out;
}

// Expects names in the form Class.getName gives them: "int" yields Type::Int, while
// "java.lang.String" and the array name "[J" match no primitive and yield Type::Object. Code that
// cares about arrays or strings therefore has to compare the name as well.
Type typeOf(const std::string& className) {
    static const std::pair<const char*, Type> kPrimitives[] = {
        {"void", Type::Void}, {"boolean", Type::Boolean}, {"byte", Type::Byte},
        {"char", Type::Char}, {"short", Type::Short},     {"int", Type::Int},
        {"long", Type::Long}, {"float", Type::Float},     {"double", Type::Double}};
    for (auto& [n, t] : kPrimitives)
        if (className == n) return t;
    return Type::Object;
}

// The cast fails both for a null reference and for an object made by another kind of bridge, such
// as one kept from a recording bridge after this one was installed. Either way the caller gets an
// AndroidError before any JNI call sees the reference.
const JniObject& handle(const JavaRef& r, const char* what) {
    auto* o = dynamic_cast<const JniObject*>(r.get());
    if (!o)
        throw AndroidError(std::string("JNI bridge: ") + what + " is not an object of this bridge");
    return *o;
}

char kindLetter(JavaValue::Kind k) {
    // Indexed by the order of JavaValue::Kind, from N for None to L for Object. A new kind needs
    // its letter at the same position, and letters must stay distinct or resolve would mix up
    // cached overloads.
    return "NZIJDSAL"[int(k)];
}

// Throws AndroidError when a Java exception is pending, with the exception's text.
void check(JNIEnv* env, jmethodID toString, const std::string& what) {
    if (!env->ExceptionCheck()) return;
    jthrowable t = env->ExceptionOccurred();
    // The exception has to be cleared before toString is called, because JNI allows hardly any
    // calls while one is pending. The throwable stays usable through its local reference. If
    // toString itself throws, that second exception is cleared too and the fixed text stands, so
    // the thread always leaves here with nothing pending.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (t && toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (s) {
            text = readString(env, s);
        }
    }
    throw AndroidError(what + ": " + text);
}

// The dotted name of a class object.
std::string nameOfClass(JNIEnv* env, jclass cls, jmethodID getName) {
    auto s = static_cast<jstring>(env->CallObjectMethod(cls, getName));
    std::string out = readString(env, s);
    // Deleted at once rather than left to the frame, because resolve calls this for each parameter
    // it examines.
    env->DeleteLocalRef(s);
    return out;
}

// How well argument `a` fits a parameter (0 exactly, higher less well), or -1 when it does not.
int fit(JNIEnv* env, const JavaValue& a, jclass param, const std::string& paramName,
        jclass stringClass) {
    // The scores rank overloads when several accept the same arguments. An int passed to overloads
    // taking long and double scores 1 and 2, so the long one wins; an exact int overload would
    // score 0 and beat both. A long may widen to double but never narrows to int. Whatever is
    // accepted here must have a matching conversion in toJava.
    const Type t = typeOf(paramName);
    switch (a.kind()) {
        case JavaValue::Kind::None:
            // A Java null fits every reference type, arrays and strings included, but no
            // primitive.
            return t == Type::Object ? 1 : -1;
        case JavaValue::Kind::Boolean:
            return t == Type::Boolean ? 0 : -1;
        case JavaValue::Kind::Int:
            return t == Type::Int ? 0 : t == Type::Long ? 1 : t == Type::Double ? 2 : -1;
        case JavaValue::Kind::Long:
            return t == Type::Long ? 0 : t == Type::Double ? 2 : -1;
        case JavaValue::Kind::Double:
            return t == Type::Double ? 0 : -1;
        case JavaValue::Kind::String:
            if (paramName == "java.lang.String") return 0;
            // IsAssignableFrom asks whether its first class can be used as its second, so this
            // accepts the supertypes of String, such as CharSequence or Object, at a worse score
            // than String itself.
            return t == Type::Object && env->IsAssignableFrom(stringClass, param) ? 1 : -1;
        case JavaValue::Kind::LongArray:
            return paramName == "[J" ? 0 : -1;
        case JavaValue::Kind::Object: {
            if (t != Type::Object) return -1;
            const JniObject& o = handle(a.asObject(), "an argument");
            if (!env->IsInstanceOf(o.ref(), param)) return -1;
            // An exact runtime class beats a supertype, but all supertypes and interfaces score
            // the same 1, however distant they are.
            return o.describe() == paramName ? 0 : 1;
        }
    }
    return -1;
}

jvalue toJava(JNIEnv* env, const JavaValue& a, Type param) {
    jvalue v{};
    switch (a.kind()) {
        case JavaValue::Kind::None:
            v.l = nullptr;
            break;
        case JavaValue::Kind::Boolean:
            v.z = a.asBoolean() ? JNI_TRUE : JNI_FALSE;
            break;
        case JavaValue::Kind::Int:
            if (param == Type::Long) {
                v.j = a.asInt();
            } else if (param == Type::Double) {
                v.d = a.asInt();
            } else {
                v.i = a.asInt();
            }
            break;
        case JavaValue::Kind::Long:
            if (param == Type::Double) {
                v.d = double(a.asLong());
            } else {
                v.j = a.asLong();
            }
            break;
        case JavaValue::Kind::Double:
            v.d = a.asDouble();
            break;
        case JavaValue::Kind::String:
            // The new string is a local reference, freed by the LocalFrame of the calling public
            // function, so the jvalue must not be kept beyond that call.
            v.l = newString(env, a.asString());
            break;
        case JavaValue::Kind::LongArray: {
            const auto& longs = a.asLongArray();
            jlongArray arr = env->NewLongArray(jsize(longs.size()));
            static_assert(sizeof(jlong) == sizeof(int64_t));
            env->SetLongArrayRegion(arr, 0, jsize(longs.size()),
                                    reinterpret_cast<const jlong*>(longs.data()));
            v.l = arr;
            break;
        }
        case JavaValue::Kind::Object:
            // Lends the global reference without making a new one; the caller's JavaValue keeps
            // the object alive during the Java call.
            v.l = handle(a.asObject(), "an argument").ref();
            break;
    }
    return v;
}

// Converts a returned object: a string, a long[], or a held object.
JavaValue fromObject(JNIEnv* env, JavaVM* vm, jobject o, jclass stringClass, jmethodID getName) {
    // A null result becomes None, so callers cannot tell it from the result of a void method.
    if (!o) return {};
    if (env->IsInstanceOf(o, stringClass))
        return JavaValue(readString(env, static_cast<jstring>(o)));
    jclass c = env->GetObjectClass(o);
    const std::string cn = nameOfClass(env, c, getName);
    if (cn == "[J") {
        auto arr = static_cast<jlongArray>(o);
        std::vector<int64_t> out(size_t(env->GetArrayLength(arr)));
        env->GetLongArrayRegion(arr, 0, jsize(out.size()), reinterpret_cast<jlong*>(out.data()));
        return JavaValue(std::move(out));
    }
    // The object is named after its runtime class, not the declared return type. A method declared
    // to return an interface yields a handle named after the implementing class, and later lookups
    // start from that class. The global reference lets the handle outlive the caller's frame.
    return JavaValue(JavaRef(std::make_shared<JniObject>(vm, env->NewGlobalRef(o), cn)));
}

// Calls a resolved method on `target` (an object, or the class for a static method).
JavaValue callResolved(JNIEnv* e, JavaVM* vm, jobject target, bool isStatic,
                       const JniBridge::Member& m, const jvalue* a, jclass stringClass,
                       jmethodID getName) {
    // This cast is meaningful only for a static call, where `target` is the class; the instance
    // branches use `target` directly.
    auto cls = static_cast<jclass>(target);
    switch (m.result) {
        case Type::Void:
            isStatic ? e->CallStaticVoidMethodA(cls, m.method, a)
                     : e->CallVoidMethodA(target, m.method, a);
            return {};
        case Type::Boolean:
            // The cast to bool matters: jboolean is an unsigned char, which would otherwise
            // promote to int and produce an Int value. In the same way the casts below choose the
            // kind: byte, char and short come back as Int, so the char 'A' returns 65, and float
            // comes back as Double.
            return JavaValue(bool(isStatic ? e->CallStaticBooleanMethodA(cls, m.method, a)
                                           : e->CallBooleanMethodA(target, m.method, a)));
        case Type::Byte:
            return JavaValue(int32_t(isStatic ? e->CallStaticByteMethodA(cls, m.method, a)
                                              : e->CallByteMethodA(target, m.method, a)));
        case Type::Char:
            return JavaValue(int32_t(isStatic ? e->CallStaticCharMethodA(cls, m.method, a)
                                              : e->CallCharMethodA(target, m.method, a)));
        case Type::Short:
            return JavaValue(int32_t(isStatic ? e->CallStaticShortMethodA(cls, m.method, a)
                                              : e->CallShortMethodA(target, m.method, a)));
        case Type::Int:
            return JavaValue(int32_t(isStatic ? e->CallStaticIntMethodA(cls, m.method, a)
                                              : e->CallIntMethodA(target, m.method, a)));
        case Type::Long:
            return JavaValue(int64_t(isStatic ? e->CallStaticLongMethodA(cls, m.method, a)
                                              : e->CallLongMethodA(target, m.method, a)));
        case Type::Float:
            return JavaValue(double(isStatic ? e->CallStaticFloatMethodA(cls, m.method, a)
                                             : e->CallFloatMethodA(target, m.method, a)));
        case Type::Double:
            return JavaValue(double(isStatic ? e->CallStaticDoubleMethodA(cls, m.method, a)
                                             : e->CallDoubleMethodA(target, m.method, a)));
        case Type::Object: {
            jobject o = isStatic ? e->CallStaticObjectMethodA(cls, m.method, a)
                                 : e->CallObjectMethodA(target, m.method, a);
            // fromObject makes further JNI calls, which are not allowed with an exception pending.
            // The empty value returned here is never seen outside: call and callStatic run check
            // right after and throw. The same check discards the meaningless primitive that a
            // failed call returns.
            if (e->ExceptionCheck()) return {};
            return fromObject(e, vm, o, stringClass, getName);
        }
    }
    return {};
}

}  // namespace

// Members that the public functions share.

JNIEnv* JniBridge::env() {
    JNIEnv* e = nullptr;
    // GetEnv leaves the pointer null when it fails, so the test below also covers a VM that
    // refuses the requested version. Only a detached thread is worth attaching.
    const jint got = vm_->GetEnv(reinterpret_cast<void**>(&e), kJniVersion);
    if (got == JNI_EDETACHED &&
        vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK)
        throw AndroidError("JNI bridge: this thread cannot be attached to the Java VM");
    if (!e) throw AndroidError("JNI bridge: no JNI environment (the VM does not offer JNI 1.6)");
    // If loadReflection throws, call_once does not mark the flag as done, and the next call tries
    // again. Afterwards the shared class references and IDs are only read, so threads need no lock
    // for them.
    std::call_once(reflectionOnce_, [&] { loadReflection(e); });
    return e;
}

void JniBridge::loadReflection(JNIEnv* e) {
    LocalFrame frame(e);
    auto global = [&](const char* n) {
        jclass c = e->FindClass(n);
        // No toString is passed because toString_ is looked up only further down; a failure here
        // is reported with the class name and a fixed text.
        check(e, nullptr, std::string("JNI bridge: ") + n);
        return static_cast<jclass>(e->NewGlobalRef(c));
    };
    // These three classes are passed to JNI calls later, from other frames and threads, so they
    // need global references. The classes below serve only to look up method IDs, which are not
    // references and stay valid while their class is loaded.
    classClass_ = global("java/lang/Class");
    stringClass_ = global("java/lang/String");
    threadClass_ = global("java/lang/Thread");
    jclass object = e->FindClass("java/lang/Object");
    jclass method = e->FindClass("java/lang/reflect/Method");
    jclass ctor = e->FindClass("java/lang/reflect/Constructor");
    jclass field = e->FindClass("java/lang/reflect/Field");
    jclass loader = e->FindClass("java/lang/ClassLoader");
    getName_ = e->GetMethodID(classClass_, "getName", "()Ljava/lang/String;");
    getMethods_ = e->GetMethodID(classClass_, "getMethods", "()[Ljava/lang/reflect/Method;");
    getConstructors_ =
        e->GetMethodID(classClass_, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
    getFieldM_ =
        e->GetMethodID(classClass_, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    methodParams_ = e->GetMethodID(method, "getParameterTypes", "()[Ljava/lang/Class;");
    methodReturn_ = e->GetMethodID(method, "getReturnType", "()Ljava/lang/Class;");
    methodModifiers_ = e->GetMethodID(method, "getModifiers", "()I");
    methodName_ = e->GetMethodID(method, "getName", "()Ljava/lang/String;");
    ctorParams_ = e->GetMethodID(ctor, "getParameterTypes", "()[Ljava/lang/Class;");
    fieldType_ = e->GetMethodID(field, "getType", "()Ljava/lang/Class;");
    fieldModifiers_ = e->GetMethodID(field, "getModifiers", "()I");
    toString_ = e->GetMethodID(object, "toString", "()Ljava/lang/String;");
    currentThread_ = e->GetStaticMethodID(threadClass_, "currentThread", "()Ljava/lang/Thread;");
    contextLoader_ =
        e->GetMethodID(threadClass_, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
    loadClassM_ = e->GetMethodID(loader, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    check(e, nullptr, "JNI bridge: the reflection classes");
}

// Finds a public member by reflection once for each combination of class, member sort, name and
// argument kinds, then answers from members_. Callers use the returned reference after the lock is
// released, so entries must not be removed or moved while the bridge is in use.
const JniBridge::Member& JniBridge::resolve(JNIEnv* e, jclass cls, const std::string& className,
                                            std::string_view name, std::span<const JavaValue> args,
                                            int what) {
    // Calling setType on an android.content.Intent with a string gives the key
    // "android.content.Intent|0|setType(S)". Kinds are part of the key because they decide the
    // overload; objects add their class name because two objects of different classes may need
    // different overloads.
    std::string key = className + "|" + char('0' + what) + "|" + std::string(name) + "(";
    for (const JavaValue& a : args) {
        key += kindLetter(a.kind());
        if (a.kind() == JavaValue::Kind::Object && a.asObject())
            key += a.asObject()->describe() + ";";
    }
    key += ")";
    // Held through the whole search, so two threads asking for the same new member do not both
    // reflect on it.
    std::lock_guard lock(m_);
    if (auto it = members_.find(key); it != members_.end()) return it->second;

    const std::string where = className + "." + std::string(name);
    Member found;
    if (what == StaticField) {
        jobject f = e->CallObjectMethod(cls, getFieldM_, newString(e, name));
        check(e, toString_, "JNI bridge: no public static field " + where);
        // getField also finds public instance fields, and an instance field's ID must not be given
        // to the GetStatic...Field functions.
        if ((e->CallIntMethod(f, fieldModifiers_) & kStaticModifier) == 0)
            throw AndroidError("JNI bridge: the field " + where + " is not static");
        found.result = typeOf(
            nameOfClass(e, static_cast<jclass>(e->CallObjectMethod(f, fieldType_)), getName_));
        // The ID is a plain handle, not a local reference, so it can stay in the cache after the
        // frame that holds `f` is popped.
        found.field = e->FromReflectedField(f);
        check(e, toString_, "JNI bridge: the field " + where);
        return members_[key] = found;
    }

    // getMethods includes inherited public methods, so a method of a base class is found through
    // the derived one. getConstructors lists only the class's own public constructors.
    auto all = static_cast<jobjectArray>(
        e->CallObjectMethod(cls, what == Constructor ? getConstructors_ : getMethods_));
    check(e, toString_, "JNI bridge: reflecting on " + className);
    const jsize n = e->GetArrayLength(all);
    int bestScore = std::numeric_limits<int>::max();
    jobject best = nullptr;
    // A class can have far more public methods than the 64 references the frame reserves, so the
    // loop deletes references as it goes and keeps only the best member so far.
    for (jsize i = 0; i < n; ++i) {
        jobject m = e->GetObjectArrayElement(all, i);
        bool candidate = true;
        if (what != Constructor) {
            auto nm = static_cast<jstring>(e->CallObjectMethod(m, methodName_));
            candidate = readString(e, nm) == name;
            e->DeleteLocalRef(nm);
            const bool isStatic = (e->CallIntMethod(m, methodModifiers_) & kStaticModifier) != 0;
            // A static and an instance method may share a name. Requiring the modifier to match
            // the request keeps a method ID from reaching the wrong family of Call functions.
            candidate = candidate && isStatic == (what == StaticMethod);
        }
        std::vector<Type> params;
        int score = 0;
        if (candidate) {
            auto ps = static_cast<jobjectArray>(
                e->CallObjectMethod(m, what == Constructor ? ctorParams_ : methodParams_));
            // Only the parameter count is compared, so a varargs method counts its trailing array
            // as one parameter and needs that array as the argument.
            candidate = e->GetArrayLength(ps) == jsize(args.size());
            for (jsize j = 0; candidate && j < jsize(args.size()); ++j) {
                auto p = static_cast<jclass>(e->GetObjectArrayElement(ps, j));
                const std::string pn = nameOfClass(e, p, getName_);
                const int f = fit(e, args[size_t(j)], p, pn, stringClass_);
                candidate = f >= 0;
                // Scores add up over the parameters. For an int and a string, (long, CharSequence)
                // scores 1 + 1 = 2 and (int, CharSequence) scores 0 + 1 = 1, so the second is
                // chosen. The -1 of a misfit also lands in the sum, but `candidate` is then false
                // and the score is not used.
                score += f;
                params.push_back(typeOf(pn));
                e->DeleteLocalRef(p);
            }
            e->DeleteLocalRef(ps);
        }
        // The comparison is strict, so on a tie the first member in reflection order stays, an
        // order Java does not specify. The parameter types are stored together with the winner
        // because toJava needs the types of exactly that overload.
        if (candidate && score < bestScore) {
            if (best) e->DeleteLocalRef(best);
            best = m;
            bestScore = score;
            found.params = std::move(params);
        } else {
            e->DeleteLocalRef(m);
        }
    }
    if (!best) {
        std::string kinds;
        for (const JavaValue& a : args) kinds += (kinds.empty() ? "" : ", ") + a.describe();
        throw AndroidError("JNI bridge: no public " +
                           std::string(what == Constructor    ? "constructor of " + className
                                       : what == StaticMethod ? "static method " + where
                                                              : "method " + where) +
                           " takes (" + kinds + ")");
    }
    // A constructor has no return type to ask for; newObject does not read `result`.
    if (what != Constructor)
        found.result = typeOf(nameOfClass(
            e, static_cast<jclass>(e->CallObjectMethod(best, methodReturn_)), getName_));
    found.method = e->FromReflectedMethod(best);
    check(e, toString_, "JNI bridge: " + where);
    // Reached only on success. Failed lookups throw earlier and are not cached, so repeating one
    // reflects again.
    return members_[key] = found;
}

// ---- Public functions -----------------------------------------------------------------------

JniBridge::JniBridge(JavaVM* vm) : vm_(vm) {}

JniBridge::~JniBridge() {
    JNIEnv* e = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&e), kJniVersion) != JNI_OK || !e) return;
    for (jclass c : {classClass_, stringClass_, threadClass_})
        if (c) e->DeleteGlobalRef(c);
}

size_t JniBridge::resolvedMembers() const {
    std::lock_guard lock(m_);
    // Counts cache entries, not Java members: one method called first with an int and later with a
    // long adds two.
    return members_.size();
}

JavaRef JniBridge::loadClass(std::string_view name) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    // Starts after env(), which supplies the environment, and covers everything below, so each
    // reference made here is freed on return or on a throw.
    std::string slashed(name);
    for (char& c : slashed)
        if (c == '.') c = '/';
    // FindClass wants slashes ("android/content/Intent"), while ClassLoader.loadClass below takes
    // the dotted name unchanged.
    jclass c = e->FindClass(slashed.c_str());
    if (!c) {
        // A thread of our own sees only the system's classes through FindClass; the app's
        // classes come through the thread's context class loader.
        e->ExceptionClear();
        jobject thread = e->CallStaticObjectMethod(threadClass_, currentThread_);
        jobject loader = thread ? e->CallObjectMethod(thread, contextLoader_) : nullptr;
        if (loader)
            c = static_cast<jclass>(e->CallObjectMethod(loader, loadClassM_, newString(e, name)));
        check(e, toString_, "JNI bridge: class " + std::string(name) + " not found");
    }
    // Covers a thread without a context class loader: nothing was thrown, so check passed, yet
    // there is still no class.
    if (!c) throw AndroidError("JNI bridge: class " + std::string(name) + " not found");
    return std::make_shared<JniObject>(vm_, e->NewGlobalRef(c), std::string(name));
}

JavaRef JniBridge::newObject(const JavaRef& cls, std::span<const JavaValue> args) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    const JniObject& c = handle(cls, "the class");
    auto jc = static_cast<jclass>(c.ref());
    const Member& m = resolve(e, jc, c.describe(), "<init>", args, Constructor);
    std::vector<jvalue> a(args.size());
    // The index into params is valid because resolve accepts only members with exactly as many
    // parameters as there are arguments.
    for (size_t i = 0; i < args.size(); ++i) a[i] = toJava(e, args[i], m.params[i]);
    jobject o = e->NewObjectA(jc, m.method, a.data());
    check(e, toString_, "new " + c.describe());
    JavaValue v = fromObject(e, vm_, o, stringClass_, getName_);
    // fromObject turns strings and long arrays into C++ values, so constructing a
    // java.lang.String, for example, ends here with an error: there would be no handle to return.
    if (v.kind() != JavaValue::Kind::Object)
        throw AndroidError("new " + c.describe() + " made no object");
    return v.asObject();
}

JavaValue JniBridge::getStatic(const JavaRef& cls, std::string_view field) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    const JniObject& c = handle(cls, "the class");
    auto jc = static_cast<jclass>(c.ref());
    // The empty argument list still gives a key of its own, ending in "()", and the digit for
    // StaticField keeps it apart from a method of the same name without arguments.
    const Member& m = resolve(e, jc, c.describe(), field, {}, StaticField);
    const std::string what = c.describe() + "." + std::string(field);
    JavaValue v;
    switch (m.result) {
        case Type::Boolean:
            v = JavaValue(bool(e->GetStaticBooleanField(jc, m.field)));
            break;
        case Type::Byte:
            v = JavaValue(int32_t(e->GetStaticByteField(jc, m.field)));
            break;
        case Type::Char:
            v = JavaValue(int32_t(e->GetStaticCharField(jc, m.field)));
            break;
        case Type::Short:
            v = JavaValue(int32_t(e->GetStaticShortField(jc, m.field)));
            break;
        case Type::Int:
            v = JavaValue(int32_t(e->GetStaticIntField(jc, m.field)));
            break;
        case Type::Long:
            v = JavaValue(int64_t(e->GetStaticLongField(jc, m.field)));
            break;
        case Type::Float:
            v = JavaValue(double(e->GetStaticFloatField(jc, m.field)));
            break;
        case Type::Double:
            v = JavaValue(double(e->GetStaticDoubleField(jc, m.field)));
            break;
        case Type::Object:
            v = fromObject(e, vm_, e->GetStaticObjectField(jc, m.field), stringClass_, getName_);
            break;
        case Type::Void:
            break;
    }
    check(e, toString_, what);
    return v;
}

JavaValue JniBridge::call(const JavaRef& object, std::string_view method,
                          std::span<const JavaValue> args) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    const JniObject& o = handle(object, "the object");
    // Looks the method up on the runtime class, which is also where the handle's name comes from
    // when fromObject made it.
    jclass cls = e->GetObjectClass(o.ref());
    const Member& m = resolve(e, cls, o.describe(), method, args, InstanceMethod);
    std::vector<jvalue> a(args.size());
    for (size_t i = 0; i < args.size(); ++i) a[i] = toJava(e, args[i], m.params[i]);
    JavaValue v = callResolved(e, vm_, o.ref(), false, m, a.data(), stringClass_, getName_);
    // Has to follow the call directly: a pending Java exception makes `v` meaningless and would
    // upset the next JNI call on this thread.
    check(e, toString_, o.describe() + "." + std::string(method));
    return v;
}

JavaValue JniBridge::callStatic(const JavaRef& cls, std::string_view method,
                                std::span<const JavaValue> args) {
    JNIEnv* e = env();
    LocalFrame frame(e);
    const JniObject& c = handle(cls, "the class");
    const Member& m =
        resolve(e, static_cast<jclass>(c.ref()), c.describe(), method, args, StaticMethod);
    std::vector<jvalue> a(args.size());
    for (size_t i = 0; i < args.size(); ++i) a[i] = toJava(e, args[i], m.params[i]);
    JavaValue v = callResolved(e, vm_, c.ref(), true, m, a.data(), stringClass_, getName_);
    check(e, toString_, c.describe() + "." + std::string(method));
    return v;
}

}  // namespace sk
