// The recording bridge: a line per operation, stand-in objects or a forwarded answer.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/recording_bridge.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// A stand-in object: only a name.
class StandIn final : public JavaObject {
  public:
    explicit StandIn(std::string name) : name_(std::move(name)) {}
    std::string describe() const override { return name_; }

  private:
    std::string name_;
};

// ---- Internal helpers -----------------------------------------------------------------------

std::string name(const JavaRef& o) {
    // A null reference is a legal argument here and is written as "null" instead of being
    // dereferenced.
    return o ? o->describe() : "null";
}

std::string argList(std::span<const JavaValue> args) {
    std::string s = "(";
    // The separator goes before every argument but the first: values described as 1 and 2 give
    // "(1, 2)", and an empty span gives "()".
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i].describe();
    return s + ")";
}

}  // namespace

void RecordingBridge::note(std::string line) {
    std::lock_guard lock(m_);
    // Counts lines that are later dropped too: with a capacity of 2, three notes leave total_ at 3
    // and the latest two lines in the list.
    ++total_;
    lines_.push_back(std::move(line));
    while (lines_.size() > capacity_) lines_.pop_front();
}

// ---- Public functions -----------------------------------------------------------------------

RecordingBridge::RecordingBridge(std::shared_ptr<AndroidBridge> forwardTo, size_t capacity)
    : forward_(std::move(forwardTo)), capacity_(capacity ? capacity : 1) {}

JavaRef RecordingBridge::loadClass(std::string_view cls) {
    // Written before the operation is forwarded, so the line is there even if the other bridge
    // throws. The lock is released again when note returns, so it is not held during the forwarded
    // operation.
    note("loadClass " + std::string(cls));
    if (forward_) return forward_->loadClass(cls);
    return std::make_shared<StandIn>(std::string(cls));
}

JavaRef RecordingBridge::newObject(const JavaRef& cls, std::span<const JavaValue> args) {
    note("new " + name(cls) + argList(args));
    if (forward_) return forward_->newObject(cls, args);
    // Takes the class's name, so a later call on this object is recorded under that class.
    return std::make_shared<StandIn>(name(cls));
}

JavaValue RecordingBridge::getStatic(const JavaRef& cls, std::string_view field) {
    note("getStatic " + name(cls) + "." + std::string(field));
    if (forward_) return forward_->getStatic(cls, field);
    return JavaValue(JavaRef(std::make_shared<StandIn>(name(cls) + "." + std::string(field))));
}

JavaValue RecordingBridge::call(const JavaRef& object, std::string_view method,
                                std::span<const JavaValue> args) {
    note("call " + name(object) + "." + std::string(method) + argList(args));
    if (forward_) return forward_->call(object, method, args);
    // Only the method goes into the name, not the object or the arguments. A call made on the
    // answer to getSystemService is therefore recorded as "call getSystemService()." and its own
    // method.
    return JavaValue(JavaRef(std::make_shared<StandIn>(std::string(method) + "()")));
}

JavaValue RecordingBridge::callStatic(const JavaRef& cls, std::string_view method,
                                      std::span<const JavaValue> args) {
    note("callStatic " + name(cls) + "." + std::string(method) + argList(args));
    if (forward_) return forward_->callStatic(cls, method, args);
    return JavaValue(JavaRef(std::make_shared<StandIn>(std::string(method) + "()")));
}

std::vector<std::string> RecordingBridge::calls() const {
    std::lock_guard lock(m_);
    // Copies the lines under the lock, so the caller can walk them while other threads keep
    // recording.
    return {lines_.begin(), lines_.end()};
}

uint64_t RecordingBridge::total() const {
    std::lock_guard lock(m_);
    return total_;
}

void RecordingBridge::clear() {
    std::lock_guard lock(m_);
    // total_ is left alone and goes on counting across a clear.
    lines_.clear();
}

}  // namespace sk
