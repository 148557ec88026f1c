// The simulated platform services of this machine: the ad network, the game-services client and
// the share sheet, with the settings they were started with. One SimServices per engine, an
// engine System; adNetwork(), gameServices(), shareSheet() and the settings accessors of the
// platform headers reach it.
//
// Start: made on first use (normally while scene 0 is built), reading the settings file at
// settingsPath() and logging one error line when it is missing or malformed; install() makes it
// from given settings instead (tests, or an app flag naming another file), and must come before
// anything has used the services. Starting sets the application's product name from the
// settings.
//
// Every frame, in the systems' frame pass (step 4), in this order: the ad overlays' clocks (a
// video's countdown, an ad that closes itself), the SDK worker's due jobs, the events they
// handed to the main thread (the ad handlers run here), the game-services answers that are due,
// the toast's clock, and writing the scores file when it changed (at most once a second). Times
// are the engine's real clock (Time::realTime). A frame with nothing due allocates nothing.
//
// Ownership: the engine owns SimServices; it owns the network, client and sheet; their overlays
// are scene objects kept across scene loads (the engine destroys them with itself).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/sim/main_thread_queue.h"
#include "platform/sim/sdk_thread.h"

namespace sk {

class SimAdNetwork;
class SimGameServices;
class SimShareSheet;
class Toast;

class SimServices;
// Makes the game-services client that talks to a scores service (the desktop's libcurl client
// of platform/curl/); the app registers it at start. Without one, or with an empty
// `services_url`, the engine's client is the simulated one.
using OnlineGameServicesMaker = std::unique_ptr<GameServices> (*)(SimServices& services);

class SimServices final : public System {
  public:
    // Registers the maker of the online client (before any engine's services start).
    static void setOnlineGameServicesMaker(OnlineGameServicesMaker maker);
    // Registers where a scores service is when the settings name none (the browser's client:
    // the page's own origin when it is served beside one); servicesUrlOf() asks it.
    static void setDefaultServicesUrl(std::string (*find)());

    SimServices(Engine& engine, ServiceSettings settings);
    ~SimServices() override;

    // The engine's services, made from the settings file on first use.
    static SimServices& of(Engine& engine);
    // Makes the engine's services from `settings`. When they already exist, logs an error line
    // and returns the existing ones.
    static SimServices& install(Engine& engine, ServiceSettings settings);
    // Reads the settings file at `path` (an error line and the defaults when it is missing or
    // malformed) and installs them.
    static SimServices& installFromFile(Engine& engine, const std::string& path);

    const ServiceSettings& settings() const { return settings_; }
    SimAdNetwork& ads() { return *ads_; }
    SimGameServices& games() { return *games_; }
    // The client game code reaches: the online one when the settings name a service and a
    // maker was registered, else the simulated one.
    GameServices& activeGames();
    // Runs `fn` with the real clock at every frame of the services (the online client's
    // answers and retries), after the simulated client's.
    void onFrame(std::function<void(double now)> fn) { frameHooks_.push_back(std::move(fn)); }
    SimShareSheet& share() { return *share_; }
    Toast& toast() { return *toast_; }
    MainThreadQueue& mainThread() { return queue_; }
    SdkThread& sdkThread() { return sdk_; }
    Engine& engine() { return engine_; }
    // The engine's real clock, seconds.
    double now() const { return engine_.time.realTime(); }
    // True when someone can close a full-screen ad: a window run without autoplay (the app sets
    // Application::urlOpener in window runs only).
    bool userPresent() const { return bool(engine_.app.urlOpener) && !engine_.app.autoplay; }

    // Runs the SDK worker's due jobs now, without handing their events on (tests look at what
    // waits in the main-thread queue between the two).
    void runWorker() { sdk_.runDue(now(), engine_.log); }

    const char* systemName() const override { return "simulated services"; }
    void frame(Engine&) override;

  private:
    Engine& engine_;
    ServiceSettings settings_;
    MainThreadQueue queue_;
    SdkThread sdk_;
    std::unique_ptr<Toast> toast_;
    std::unique_ptr<SimShareSheet> share_;
    std::unique_ptr<SimGameServices> games_;
    std::unique_ptr<GameServices> online_;
    std::vector<std::function<void(double)>> frameHooks_;
    std::unique_ptr<SimAdNetwork> ads_;
    std::function<void(const std::function<void()>&)> runGuarded_;
};

}  // namespace sk
