// The JNI Android bridge against an in-process JVM (one per test process), with stand-in Java
// classes of our own for android.content.Intent, the activity, the vibrator and the engine's
// player class, which record what they are asked: the exact Java calls of Share() and of the
// vibrator, values both ways, errors, and a thread of our own.

#include <jni.h>

#include <thread>

#include "platform/android/jni_bridge.h"
#include "runner/services/IntentShareScript.h"
#include "runner/services/Vibration.h"
#include "tests/android/stand_in_jvm.h"
#include "tests/services/services_fixture.h"

namespace sk {
namespace {

using test::ServicesScene;

JavaVM* javaVm() {
    return test::standInJvm(SKARVEL_JAVA_CLASSES);
}

// Cuts at each line break and drops the break itself. "a\nb\n" gives {a, b}, with no empty entry
// at the end, and an empty string gives an empty list, so a quiet record compares equal to no
// calls.
std::vector<std::string> splitLines(const std::string& all) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < all.size()) {
        const size_t nl = all.find('\n', at);
        out.push_back(all.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        at = nl == std::string::npos ? all.size() : nl + 1;
    }
    return out;
}

// Each test gets a bridge of its own, but the VM behind it and the static state of the Java
// classes are shared by all tests run in one process. That is why SetUp empties the record before
// the test body begins.
class JniBridgeTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps GoogleTest from running the test body, which would otherwise
        // use a bridge that was never made.
        ASSERT_NE(javaVm(), nullptr)
            << "the JVM did not start (classes in " << SKARVEL_JAVA_CLASSES << ")";
        jni = std::make_shared<JniBridge>(javaVm());
        calls = jni->loadClass("com.skarvel.test.Calls");
        javaCalls();  // start clean
    }
    // What the stand-in classes recorded since the last look.
    std::vector<std::string> javaCalls() {
        return splitLines(jni->invokeStatic(calls, "drain").asString());
    }

    // Declared before `calls`, so the Java reference is destroyed first, while the fixture still
    // holds the bridge.
    std::shared_ptr<JniBridge> jni;
    JavaRef calls;
};

TEST_F(JniBridgeTest, ShareMakesTheIntentAndStartsTheChooserExactlySo) {
    ServicesScene s(test::quickSettings(), test::kEmptyScene, jni);
    auto& share = s.engine().createObject("Share").add<IntentShareScript>();
    share.Share();
    // The escaped backslash makes this a backslash followed by the letter n, not a line break. A
    // real break in the Java record would be cut into two entries by splitLines().
    const std::string text =
        "Check out #Skarvel\\nhttps://play.google.com/store/apps/details?id=com.skarvel.game";
    // The second intent is made inside createChooser() on the Java side, so its constructor shows
    // up here just before the chooser's own line, while the bridge's list below has only one
    // "new".
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{
                               "new Intent#1()",
                               "Intent#1.setAction(android.intent.action.SEND)",
                               "Intent#1.setType(text/plain)",
                               "Intent#1.putExtra(android.intent.extra.SUBJECT, \"Skarvel\")",
                               "Intent#1.putExtra(android.intent.extra.TEXT, \"" + text + "\")",
                               "new Intent#2()",
                               "Intent.createChooser(Intent#1, \"Share Via\") = Intent#2",
                               "Activity.startActivity(Intent#2)",
                           }));
    // The constants are read from the Java class before they are passed on, so each getStatic
    // stands before the call that uses its value. Class loads and field reads appear only in this
    // list.
    EXPECT_EQ(
        s.recording->calls(),
        (std::vector<std::string>{
            "loadClass android.content.Intent",
            "new android.content.Intent()",
            "getStatic android.content.Intent.ACTION_SEND",
            "call android.content.Intent.setAction(\"android.intent.action.SEND\")",
            "call android.content.Intent.setType(\"text/plain\")",
            "getStatic android.content.Intent.EXTRA_SUBJECT",
            "call android.content.Intent.putExtra(\"android.intent.extra.SUBJECT\", \"Skarvel\")",
            "getStatic android.content.Intent.EXTRA_TEXT",
            "call android.content.Intent.putExtra(\"android.intent.extra.TEXT\", \"" + text + "\")",
            "loadClass com.veltra.engine.VeltraPlayer",
            "getStatic com.veltra.engine.VeltraPlayer.currentActivity",
            "callStatic android.content.Intent.createChooser(android.content.Intent, \"Share "
            "Via\")",
            "call android.app.Activity.startActivity(android.content.Intent)",
        }));
}

// The vibrator is looked up at the first call and kept for the later ones, so four operations show
// one getSystemService. The second half checks that a Java exception reaches the caller and does
// not spoil the kept vibrator.
TEST_F(JniBridgeTest, VibrationTakesTheServiceOnceAndMakesOneCallEach) {
    ServicesScene s(test::quickSettings(), test::kEmptyScene, jni);  // a new bridge: taken again
    Vibration::Vibrate(35);
    Vibration::Vibrate(35);
    Vibration::Vibrate({0, 100, 50}, -1);
    Vibration::Cancel();
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"Activity.getSystemService(vibrator)",
                                                     "Vibrator.vibrate(35)", "Vibrator.vibrate(35)",
                                                     "Vibrator.vibrate([0, 100, 50], -1)",
                                                     "Vibrator.cancel()"}));
    EXPECT_EQ(s.recording->calls(), (std::vector<std::string>{
                                        "loadClass com.veltra.engine.VeltraPlayer",
                                        "getStatic com.veltra.engine.VeltraPlayer.currentActivity",
                                        "call android.app.Activity.getSystemService(\"vibrator\")",
                                        "call android.os.Vibrator.vibrate(35)",
                                        "call android.os.Vibrator.vibrate(35)",
                                        "call android.os.Vibrator.vibrate([0, 100, 50], -1)",
                                        "call android.os.Vibrator.cancel()",
                                    }));
    // A call that fails in Java is not handled by the operation: it throws out of it, and the
    // bridge goes on working.
    try {
        Vibration::Vibrate({0, 100}, 5);
        ADD_FAILURE() << "no exception";
    } catch (const AndroidError& e) {
        EXPECT_NE(std::string(e.what()).find("ArrayIndexOutOfBoundsException: repeat 5"),
                  std::string::npos)
            << e.what();
    }
    Vibration::Vibrate(35);
    // One line only: the failed call left no entry in the record, and the service was not fetched
    // again after the error.
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"Vibrator.vibrate(35)"}));
}

TEST_F(JniBridgeTest, ValuesCrossBothWaysAndTheMostExactOverloadIsTaken) {
    // The characters take two, three and four bytes in UTF-8. The last is the hard one: JNI's own
    // modified UTF-8 writes it as a surrogate pair, so handing the bytes over unconverted would
    // not bring it back intact.
    const std::string text = "Sk\xC3\xA4rvel \xE2\x9C\x93 \xF0\x9F\x8E\xAF\nline two";  // ä, ✓, 🎯
    EXPECT_EQ(jni->invokeStatic(calls, "echo", text).asString(), text);
    EXPECT_EQ(jni->invokeStatic(calls, "reversed", std::vector<int64_t>{1, 2, 3}).asLongArray(),
              (std::vector<int64_t>{3, 2, 1}));
    EXPECT_EQ(jni->invokeStatic(calls, "widened", int32_t(21)).asLong(), 42);  // an int to a long
    EXPECT_FALSE(jni->invokeStatic(calls, "not", true).asBoolean());
    EXPECT_DOUBLE_EQ(jni->invokeStatic(calls, "half", 3.0).asDouble(), 1.5);
    // A default JavaValue stands for Java's null.
    EXPECT_TRUE(jni->invokeStatic(calls, "isNull", JavaValue()).asBoolean());
    EXPECT_EQ(jni->invokeStatic(calls, "which", "x").asString(), "String");
    JavaRef intent = jni->make(jni->loadClass("android.content.Intent"));
    EXPECT_EQ(intent->describe(), "android.content.Intent");
    // The same method name as with the string above, now with an object that is no String: the
    // argument's type picks the overload.
    EXPECT_EQ(jni->invokeStatic(calls, "which", intent).asString(), "Object");
    // A String goes to putExtra(String, String), not to the CharSequence or int overloads; the
    // method returns the intent itself.
    JavaValue same = jni->invoke(intent, "putExtra", "k", "v");
    // The returned value can be used as an object again without naming its class.
    EXPECT_EQ(same.asObject()->describe(), "android.content.Intent");
    EXPECT_EQ(javaCalls(),
              (std::vector<std::string>{"new Intent#1()", "Intent#1.putExtra(k, \"v\")"}));
    // echo has already been called with a string at the top of this test, so calling it that way
    // again must find the member resolved and leave the count alone.
    const size_t members = jni->resolvedMembers();
    jni->invokeStatic(calls, "echo", "again");
    EXPECT_EQ(jni->resolvedMembers(), members);  // reflected once
}

// Runs each kind of failure on one bridge in turn: lookups of a class, method or field that find
// nothing, an argument of the wrong type, and an exception thrown by the Java method itself.
TEST_F(JniBridgeTest, FailuresNameWhatFailedAndLeaveNoPendingException) {
    struct Case {
        std::function<void()> run;
        // Part of the expected message; the rest of the text is left free.
        const char* says;
    };
    const Case cases[] = {
        {[&] { jni->loadClass("no.such.Thing"); }, "class no.such.Thing not found"},
        {[&] { jni->invokeStatic(calls, "nothing"); },
         "no public static method com.skarvel.test.Calls.nothing takes ()"},
        {[&] { jni->invokeStatic(calls, "echo", int32_t(5)); },
         "static method com.skarvel.test.Calls.echo takes (5)"},
        {[&] { jni->invokeStatic(calls, "fail", "broken on purpose"); },
         "java.lang.IllegalStateException: broken on purpose"},
        {[&] { jni->getStatic(calls, "missing"); },
         "no public static field com.skarvel.test.Calls.missing"},
        {[&] { jni->invoke(calls, "drain"); },
         "no public method"},  // a static method called on an object
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all cases share the same checks.
        SCOPED_TRACE(c.says);
        try {
            c.run();
            ADD_FAILURE() << "no exception";
        } catch (const AndroidError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // While a Java exception is pending, most JNI functions must not be called. A plain call
        // that works after each failure shows that the bridge cleared it.
        EXPECT_EQ(jni->invokeStatic(calls, "echo", "still fine").asString(), "still fine");
    }
}

TEST_F(JniBridgeTest, AThreadOfOurOwnIsAttachedAndObjectsCrossThreads) {
    // Made on the test's thread and used on the worker below. A JNI local reference is valid only
    // in the thread that got it, so the JavaRef has to hold something that outlives that.
    JavaRef intent = jni->make(jni->loadClass("android.content.Intent"));
    std::string echoed, failure;
    // An exception leaving a thread's function would end the process, so it is kept as text and
    // checked after the join.
    std::thread worker([&] {
        try {
            echoed = jni->invokeStatic(calls, "echo", "from a worker").asString();
            jni->invoke(intent, "setType", "text/plain");
            // The reference goes out of scope at the end of the try block, so its release runs on
            // the worker too.
            JavaRef local = jni->make(jni->loadClass("android.content.Intent"));  // released here
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    // The join makes it sound to read both strings without a lock, and it fixes the order of the
    // recorded calls.
    worker.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(echoed, "from a worker");
    // The worker's setType lands on Intent#1, the object made by the test's thread. echo leaves no
    // line in the record.
    EXPECT_EQ(javaCalls(),
              (std::vector<std::string>{"new Intent#1()", "Intent#1.setType(text/plain)",
                                        "new Intent#2()"}));
}

}  // namespace
}  // namespace sk
