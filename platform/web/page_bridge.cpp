// The browser's Android bridge: stand-in answers, and the vibrator and share chooser handed to
// the page.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/web/page_bridge.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

bool isObject(const JavaValue& v, std::string_view name) {
    return v.kind() == JavaValue::Kind::Object && v.asObject() && v.asObject()->describe() == name;
}

}  // namespace

PageBridge::Shared* PageBridge::sharedOf(const JavaRef& object) {
    // The expired() test matters for a null `object`: an expired entry locks to null and would
    // otherwise match it.
    for (Shared& s : shared_)
        if (!s.object.expired() && s.object.lock() == object) return &s;
    return nullptr;
}

// The returned reference holds only until the next call, because emplace_back may move the
// vector's storage. A reused entry starts with both strings empty, so a gone intent's text cannot
// leak into a new one.
PageBridge::Shared& PageBridge::remember(const JavaRef& object) {
    if (Shared* s = sharedOf(object)) return *s;
    for (Shared& s : shared_)
        if (s.object.expired()) return s = Shared{object, {}, {}};
    return shared_.emplace_back(Shared{object, {}, {}});
}

// ---- Public functions -----------------------------------------------------------------------

PageBridge::PageBridge(PageDoors doors) : doors_(std::move(doors)) {}

JavaRef PageBridge::loadClass(std::string_view name) {
    return record_.loadClass(name);
}

JavaRef PageBridge::newObject(const JavaRef& cls, std::span<const JavaValue> args) {
    return record_.newObject(cls, args);
}

JavaValue PageBridge::getStatic(const JavaRef& cls, std::string_view field) {
    return record_.getStatic(cls, field);
}

JavaValue PageBridge::call(const JavaRef& object, std::string_view method,
                           std::span<const JavaValue> args) {
    // Recording comes first because the answer is needed below to learn which object is the
    // vibrator. The game gets this answer whatever the doors return.
    JavaValue answer = record_.call(object, method, args);
    const bool onVibrator = object && !vibrator_.expired() && vibrator_.lock() == object;
    if (method == "getSystemService" && args.size() == 1 &&
        args[0].kind() == JavaValue::Kind::String && args[0].asString() == "vibrator" &&
        answer.kind() == JavaValue::Kind::Object) {
        vibrator_ = answer.asObject();
    } else if (onVibrator && method == "vibrate" && !args.empty()) {
        if (args[0].kind() == JavaValue::Kind::Long || args[0].kind() == JavaValue::Kind::Int) {
            const int64_t ms =
                args[0].kind() == JavaValue::Kind::Long ? args[0].asLong() : args[0].asInt();
            if (doors_.vibrate) doors_.vibrate({ms});
        } else if (args[0].kind() == JavaValue::Kind::LongArray) {
            // Android's {100, 200, 50} means wait 100, buzz 200, wait 50. With the leading 0 the
            // page reads {0, 100, 200, 50} as buzz 0, wait 100, buzz 200, wait 50.
            std::vector<int64_t> pattern{0};
            for (int64_t ms : args[0].asLongArray()) pattern.push_back(ms);
            if (doors_.vibrate) doors_.vibrate(pattern);
        }
    } else if (onVibrator && method == "cancel") {
        // A new pattern replaces the running one in navigator.vibrate, so a zero-length buzz stops
        // it.
        if (doors_.vibrate) doors_.vibrate({0});
    } else if (method == "putExtra" && args.size() == 2 && object &&
               args[1].kind() == JavaValue::Kind::String) {
        // Other extras are ignored and make no entry, so an intent without text or subject is
        // unknown to startActivity and opens no share.
        if (isObject(args[0], "android.content.Intent.EXTRA_TEXT"))
            remember(object).text = args[1].asString();
        else if (isObject(args[0], "android.content.Intent.EXTRA_SUBJECT"))
            remember(object).subject = args[1].asString();
    } else if (method == "startActivity" && args.size() == 1 &&
               args[0].kind() == JavaValue::Kind::Object) {
        if (Shared* s = sharedOf(args[0].asObject()); s && doors_.share)
            doors_.share(s->subject, s->text);
    }
    return answer;
}

JavaValue PageBridge::callStatic(const JavaRef& cls, std::string_view method,
                                 std::span<const JavaValue> args) {
    JavaValue answer = record_.callStatic(cls, method, args);
    // Intent.createChooser(intent, title): the chooser shares what the intent holds.
    if (method == "createChooser" && !args.empty() && args[0].kind() == JavaValue::Kind::Object &&
        answer.kind() == JavaValue::Kind::Object) {
        if (Shared* s = sharedOf(args[0].asObject())) {
            // The copy is needed because remember() may grow shared_ and leave `s` dangling. The
            // chooser keeps the strings as they are now, so a later putExtra on the intent does
            // not reach it.
            const Shared copy = *s;
            Shared& chooser = remember(answer.asObject());
            chooser.subject = copy.subject;
            chooser.text = copy.text;
        }
    }
    return answer;
}

}  // namespace sk
