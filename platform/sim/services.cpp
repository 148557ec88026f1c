// The simulated services of an engine, and the platform headers' accessors that reach them:
// adNetwork, gameServices, shareSheet and the settings; the active social platform.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/services.h"

#include <exception>

#include "platform/sim/sim_ads.h"
#include "platform/sim/sim_game_services.h"
#include "platform/sim/sim_share.h"
#include "platform/sim/toast.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// One slot for the whole process, not one per engine. It holds a bare pointer that owns nothing;
// activate() fills it and ~GameServices empties it.
GameServices*& activeSlot() {
    static GameServices* active = nullptr;
    return active;
}

OnlineGameServicesMaker& onlineMaker() {
    static OnlineGameServicesMaker maker = nullptr;
    return maker;
}

// Returns a reference to a function pointer, so the setter can assign through it. It is null until
// one is registered, which servicesUrlOf() tests before calling.
std::string (*&defaultUrl())() {
    static std::string (*find)() = nullptr;
    return find;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

SimServices::SimServices(Engine& engine, ServiceSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
    engine_.app.productName = settings_.productName;
    // The parts take *this while it is still being built. The engine receives this system after
    // the constructor returns, so a part that called SimServices::of() here would find none and
    // start a second set.
    toast_ = std::make_unique<Toast>(engine_);
    share_ = std::make_unique<SimShareSheet>(*this);
    games_ = std::make_unique<SimGameServices>(*this);
    ads_ = std::make_unique<SimAdNetwork>(*this);
    if (!servicesUrlOf(settings_.games).empty()) {
        if (onlineMaker())
            online_ = onlineMaker()(*this);
        else
            engine_.log.error(
                "game services: services_url is set, but this build has no client "
                "for a scores service; the simulated client is used");
    }
    // Built once and kept, so that frame() hands the same function to the queue instead of making
    // a new one per frame.
    runGuarded_ = [this](const std::function<void()>& fn) {
        engine_.guarded(nullptr, "a service event", fn);
    };
}

SimServices::~SimServices() {
    online_.reset();  // before the queue and the toast it posts to
}

void SimServices::setOnlineGameServicesMaker(OnlineGameServicesMaker maker) {
    onlineMaker() = maker;
}

void SimServices::setDefaultServicesUrl(std::string (*find)()) {
    defaultUrl() = find;
}

// An address in the settings wins. The registered finder is asked when that is empty, and may
// itself return an empty string, which leaves the simulated client in use.
std::string servicesUrlOf(const GameServicesSettings& settings) {
    if (!settings.servicesUrl.empty() || !defaultUrl()) return settings.servicesUrl;
    return defaultUrl()();
}

GameServices& SimServices::activeGames() {
    if (online_) return *online_;
    return *games_;
}

SimServices& SimServices::of(Engine& engine) {
    if (SimServices* s = engine.system<SimServices>()) return *s;
    return installFromFile(engine, settingsPath());
}

// The first settings win: once the services exist, the ones passed here are dropped.
SimServices& SimServices::install(Engine& engine, ServiceSettings settings) {
    if (SimServices* s = engine.system<SimServices>()) {
        engine.log.error(
            "settings: the services have already started with their settings; install "
            "them before the first scene is loaded");
        return *s;
    }
    auto owned = std::make_unique<SimServices>(engine, std::move(settings));
    // Taken before the move: moving the unique_ptr hands over ownership but leaves the object at
    // the same address.
    SimServices& s = *owned;
    engine.addSystem(std::move(owned));
    return s;
}

SimServices& SimServices::installFromFile(Engine& engine, const std::string& path) {
    std::string error;
    ServiceSettings settings = readServiceSettings(path, error);
    if (!error.empty()) engine.log.error(error);
    return install(engine, std::move(settings));
}

// The order matters. The ads go first, so that the events they raise are already scheduled when
// runDue() runs, and drain() then delivers them in this same frame. An event raised by a handler
// inside drain() waits for a later run of the worker.
void SimServices::frame(Engine&) {
    const double t = now();
    ads_->update(t);
    sdk_.runDue(t, engine_.log);
    queue_.drain(runGuarded_);
    games_->update(t);
    // A hook must not call onFrame() from here, since growing the vector would invalidate this
    // loop.
    for (auto& hook : frameHooks_) hook(t);
    toast_->update(t);
}

// ---- The platform headers' accessors --------------------------------------------------------

AdNetwork& adNetwork(Engine& engine) {
    return SimServices::of(engine).ads();
}
const AdSettings& adSettings(Engine& engine) {
    return SimServices::of(engine).settings().ads;
}

GameServices& gameServices(Engine& engine) {
    return SimServices::of(engine).activeGames();
}
const GameServicesSettings& gameServicesSettings(Engine& engine) {
    return SimServices::of(engine).settings().games;
}

ShareSheet& shareSheet(Engine& engine) {
    return SimServices::of(engine).share();
}
const StorePageSettings& storePageSettings(Engine& engine) {
    return SimServices::of(engine).settings().storePage;
}

// The base comes without a trailing slash, as the path added here starts with one. The identifier
// is appended as it stands, without escaping.
std::string storePageAddress(std::string_view base, std::string_view packageIdentifier) {
    return std::string(base) + "/store/apps/details?id=" + std::string(packageIdentifier);
}

// Clears the slot just when it points here, so destroying another client leaves the active one in
// place.
GameServices::~GameServices() {
    if (activeSlot() == this) activeSlot() = nullptr;
}

void GameServices::activate() {
    activeSlot() = this;
}

// Null until a client is activated, and again once that client is destroyed.
GameServices* activeSocialPlatform() {
    return activeSlot();
}

}  // namespace sk
