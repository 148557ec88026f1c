// The simulated ad network: the three ad objects, loads decided on the SDK thread, the
// full-screen ads' timeline on the main thread.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/sim/sim_ads.h"

#include <atomic>
#include <optional>
#include <sstream>

#include "platform/sim/services.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

// What the network keeps of every ad object. `loaded` is written on the SDK thread.
struct SimAdNetwork::Loadable {
    // One list for the three formats; each raise() override passes on the events its own interface
    // has.
    enum class Event { Loaded, FailedToLoad, Opening, Started, Closed, LeavingApplication };

    Loadable(std::shared_ptr<SimAdNetwork*> n, AdFormat f, std::string id)
        : net(std::move(n)), format(f), unitId(std::move(id)) {}
    virtual ~Loadable() = default;
    virtual void raise(Event e, const AdArgs& args) = 0;
    // Does nothing by default, because the rewarded video is the one format that pays.
    virtual void raiseReward(const Reward&) {}

    // Null once the network is destroyed. The ads share the cell that net points to, so one write
    // in ~SimAdNetwork reaches them all, and callers must test the result before use.
    SimAdNetwork* network() const { return *net; }
    std::shared_ptr<SimAdNetwork*> net;
    AdFormat format;
    std::string unitId;
    std::atomic<bool> loaded{false};
    // Banners only.
    AdPosition position = AdPosition::Bottom;
    // Remembers the wish apart from the load, so show() may come before the ad has arrived:
    // bannerChanged() puts the banner up once both are true.
    bool showRequested = false;
};

namespace {

using Loadable = SimAdNetwork::Loadable;
using Event = Loadable::Event;

// Must be owned by a shared_ptr, as createBanner() makes it, because shared_from_this() hands the
// network a pointer it can hold weakly. After the network has gone, load, show and hide do nothing
// beyond noting the show request.
class SimBanner final : public BannerView,
                        public Loadable,
                        public std::enable_shared_from_this<SimBanner> {
  public:
    SimBanner(std::shared_ptr<SimAdNetwork*> n, std::string id, AdPosition pos)
        : Loadable(std::move(n), AdFormat::Banner, std::move(id)) {
        position = pos;
    }
    const std::string& adUnitId() const override { return unitId; }
    void loadAd(const AdRequest&) override {
        if (network()) network()->load(format, shared_from_this());
    }
    void show() override {
        showRequested = true;
        if (network()) network()->bannerChanged(shared_from_this());
    }
    void hide() override {
        showRequested = false;
        if (network()) network()->bannerChanged(shared_from_this());
    }
    void raise(Event e, const AdArgs& args) override {
        if (e == Event::Loaded) onAdLoaded.raise(*this, args);
        if (e == Event::FailedToLoad) onAdFailedToLoad.raise(*this, args);
    }
};

// Forwards to the network in the same way as the banner and needs the same shared ownership. While
// it is due or on screen the network's showing_ also keeps it alive, even if the game lets go of
// it.
class SimInterstitial final : public InterstitialAd,
                              public Loadable,
                              public std::enable_shared_from_this<SimInterstitial> {
  public:
    SimInterstitial(std::shared_ptr<SimAdNetwork*> n, std::string id)
        : Loadable(std::move(n), AdFormat::Interstitial, std::move(id)) {}
    const std::string& adUnitId() const override { return unitId; }
    void loadAd(const AdRequest&) override {
        if (network()) network()->load(format, shared_from_this());
    }
    bool isLoaded() const override { return loaded.load(); }
    void show() override {
        if (network()) network()->showInterstitial(shared_from_this());
    }
    void raise(Event e, const AdArgs& args) override {
        switch (e) {
            case Event::Loaded:
                onAdLoaded.raise(*this, args);
                break;
            case Event::FailedToLoad:
                onAdFailedToLoad.raise(*this, args);
                break;
            case Event::Opening:
                onAdOpening.raise(*this, args);
                break;
            case Event::Closed:
                onAdClosed.raise(*this, args);
                break;
            // Started and LeavingApplication end here, as an interstitial has no handlers for
            // them.
            default:
                break;
        }
    }
};

// The network makes a single one of these and keeps it for its whole life, so show() need not say
// which ad it means. The unit id is empty until the first loadAd().
class SimRewardedVideo final : public RewardedVideo,
                               public Loadable,
                               public std::enable_shared_from_this<SimRewardedVideo> {
  public:
    explicit SimRewardedVideo(std::shared_ptr<SimAdNetwork*> n)
        : Loadable(std::move(n), AdFormat::RewardedVideo, "") {}
    const std::string& adUnitId() const override { return unitId; }
    void loadAd(const AdRequest&, const std::string& adUnitId) override {
        // Replaced at the request, not at the answer, so showVideo() displays the unit asked for
        // last.
        unitId = adUnitId;
        if (network()) network()->load(format, shared_from_this());
    }
    bool isLoaded() const override { return loaded.load(); }
    void show() override {
        if (network()) network()->showVideo();
    }
    void raise(Event e, const AdArgs& args) override {
        switch (e) {
            case Event::Loaded:
                onAdLoaded.raise(*this, args);
                break;
            case Event::FailedToLoad:
                onAdFailedToLoad.raise(*this, args);
                break;
            case Event::Opening:
                onAdOpening.raise(*this, args);
                break;
            case Event::Started:
                onAdStarted.raise(*this, args);
                break;
            case Event::Closed:
                onAdClosed.raise(*this, args);
                break;
            case Event::LeavingApplication:
                onAdLeavingApplication.raise(*this, args);
                break;
        }
    }
    void raiseReward(const Reward& r) override { onAdRewarded.raise(*this, r); }
};

// A uniform number in [0, 1) from 53 random bits.
double unit(std::mt19937_64& rng) {
    // The shift keeps the top 53 of 64 bits, which a double holds exactly. The largest result is
    // (2^53 - 1) / 2^53, just below 1, so a failure rate of 1 fails every roll and a rate of 0
    // fails none.
    return double(rng() >> 11) * 0x1.0p-53;
}

}  // namespace

// ---- Internal helpers -----------------------------------------------------------------------

bool SimAdNetwork::closesItself() const {
    // Asked at the moment a closing time is set, so a later change in userPresent() does not
    // affect the ad already on screen.
    switch (services_.settings().simAds.autoClose) {
        case AdAutoClose::Always:
            return true;
        case AdAutoClose::Never:
            return false;
        case AdAutoClose::Headless:
            return !services_.userPresent();
    }
    return false;
}

// Negative times mean "not yet": before initialize() shows are capped, and before the first
// interstitial the interval does not apply. For example, with a first wait of 30 and an interval
// of 60, a session started at 10 holds back a show at 35 (25 < 30) and accepts one at 40. If that
// ad appears at 40, the next is accepted from 100.
bool SimAdNetwork::interstitialCapped(double now) const {
    const SimAdBehaviour& b = services_.settings().simAds;
    if (sessionStart_ < 0 || now - sessionStart_ < b.interstitialFirstAfter) return true;
    return lastInterstitialAt_ >= 0 && now - lastInterstitialAt_ < b.interstitialMinInterval;
}

// Needs showing_ to be set. The interval to the next interstitial counts from here, not from the
// call to show().
void SimAdNetwork::interstitialAppears(double now) {
    screen_ = Screen::Interstitial;
    lastInterstitialAt_ = now;
    interstitialAppearsAt_ = -1;
    overlay_.showInterstitial(showing_->unitId);
    // -1 means no closing time: the ad stays until its close button is pressed.
    closeAt_ = closesItself() ? now + services_.settings().simAds.closeAfter : -1;
    raiseFromSdk(showing_, [](Loadable& a) { a.raise(Event::Opening, {}); });
}

// An event makes two hops: a job due now on the worker, then a post back to the main thread.
// Events raised one after another at the same time keep their order through the job's sequence
// number. The weak pointer means a waiting event does not keep its ad alive; if the ad is gone by
// then, nothing is raised.
void SimAdNetwork::raiseFromSdk(const std::shared_ptr<Loadable>& ad,
                                std::function<void(Loadable&)> raise) {
    std::weak_ptr<Loadable> weak = ad;
    // The bare pointer holds because SimServices declares its queue before its SDK thread, so the
    // worker stops before the queue is destroyed.
    MainThreadQueue* queue = &services_.mainThread();
    services_.sdkThread().schedule(services_.now(), [weak, queue, raise = std::move(raise)] {
        queue->post([weak, raise] {
            if (auto a = weak.lock()) raise(*a);
        });
    });
}

void SimAdNetwork::close() {
    // An interstitial that is due but has not appeared cannot be closed, so its show still goes
    // ahead.
    if (screen_ == Screen::None || screen_ == Screen::InterstitialDue) return;
    overlay_.hideFullScreen();
    screen_ = Screen::None;
    closeAt_ = -1;
    if (showing_) raiseFromSdk(showing_, [](Loadable& a) { a.raise(Event::Closed, {}); });
    // May release the last owner of an interstitial. In that case the Closed event just scheduled
    // finds no ad and is dropped.
    showing_.reset();
}

void SimAdNetwork::learnMore() {
    if (!showing_ || showing_->format != AdFormat::RewardedVideo) return;
    raiseFromSdk(showing_, [](Loadable& a) { a.raise(Event::LeavingApplication, {}); });
}

// ---- Public functions -----------------------------------------------------------------------

SimAdNetwork::SimAdNetwork(SimServices& services)
    : services_(services),
      self_(std::make_shared<SimAdNetwork*>(this)),
      rng_(std::make_shared<std::mt19937_64>(services.settings().simAds.seed)),
      reward_(services.settings().simAds.reward),
      overlay_(
          services.engine(), [this] { close(); }, [this] { learnMore(); }) {
    // Loadable and RewardedVideo are separate bases of the same object, so both views are kept:
    // video_ owns it, and videoAd_ spares rewardedVideo() a cast.
    auto v = std::make_shared<SimRewardedVideo>(self_);
    videoAd_ = v.get();
    video_ = v;
}

// Ad objects held by the game can outlive the network. Clearing the shared cell turns their later
// calls into no-ops, and a load answer still in the queue skips its bookkeeping.
SimAdNetwork::~SimAdNetwork() {
    *self_ = nullptr;
}

void SimAdNetwork::initialize(const std::string& appId) {
    ++initializeCalls_;
    // Set by the first call alone, so calling initialize() again does not restart the wait before
    // the first interstitial.
    if (sessionStart_ < 0) sessionStart_ = services_.now();
    appId_ = appId;
}

// The caller owns the banner, since the network keeps at most a weak pointer to it. The size is
// not used.
std::shared_ptr<BannerView> SimAdNetwork::createBanner(const std::string& adUnitId, AdSize,
                                                       AdPosition position) {
    ++bannersCreated_;
    return std::make_shared<SimBanner>(self_, adUnitId, position);
}

std::shared_ptr<InterstitialAd> SimAdNetwork::createInterstitial(const std::string& adUnitId) {
    ++interstitialsCreated_;
    return std::make_shared<SimInterstitial>(self_, adUnitId);
}

RewardedVideo& SimAdNetwork::rewardedVideo() {
    return *videoAd_;
}

// Outcomes are used first in, first out, per format. After scripting false and then true, the next
// load fails, the one after succeeds and the third goes back to the failure rate.
void SimAdNetwork::scriptNextLoad(AdFormat format, bool succeeds) {
    scripts_[size_t(format)].push_back(succeeds);
}

// The scripted outcome is taken at the request, so it belongs to this load whenever the answer
// comes. It is used up even if the network is not initialised and the load fails anyway. An ad
// that is already loaded stays loaded until the answer arrives.
void SimAdNetwork::load(AdFormat format, const std::shared_ptr<Loadable>& ad) {
    const size_t f = size_t(format);
    ++loadRequests_[f];
    std::optional<bool> scripted;
    if (!scripts_[f].empty()) {
        scripted = scripts_[f].front();
        scripts_[f].pop_front();
    }
    schedule(format, ad, services_.now() + services_.settings().simAds.loadLatency, scripted);
}

// The common path of new loads and of those set up again. It does not touch the request count or
// the scripts; load() does that.
void SimAdNetwork::schedule(AdFormat format, const std::shared_ptr<Loadable>& ad, double due,
                            std::optional<bool> scripted) {
    const size_t f = size_t(format);
    const SimAdBehaviour& b = services_.settings().simAds;
    const double rate = format == AdFormat::Banner         ? b.bannerFailureRate
                        : format == AdFormat::Interstitial ? b.interstitialFailureRate
                                                           : b.rewardFailureRate;
    // Fixed at the request: calling initialize() before the answer does not rescue a load asked
    // for earlier.
    const bool initialised = initializeCalls_ > 0;
    std::weak_ptr<Loadable> weak = ad;
    MainThreadQueue* queue = &services_.mainThread();
    // Copies of the shared pointers, so the job and the callback it posts reach the generator and
    // the cell without going through this object.
    auto rng = rng_;
    auto self = self_;
    const uint64_t id = nextLoad_++;
    inFlight_.push_back({id, due, weak, scripted.has_value()});
    services_.sdkThread().schedule(due, [=] {
        // On the SDK thread: decide, keep the outcome, hand the event to the main thread. The
        // roll is drawn even when scripted, so that a script does not shift later outcomes.
        const double roll = unit(*rng);
        // With a rate of 0.25, a roll of 0.10 fails and a roll of 0.25 or more succeeds. A script
        // replaces the comparison, but not the need to be initialised.
        const bool ok = initialised && (scripted ? *scripted : roll >= rate);
        // Set before the event is delivered, so isLoaded() can be true before the handler has run.
        // A failed reload also clears an ad that was loaded before.
        if (auto a = weak.lock()) a->loaded.store(ok);
        const std::string why = initialised ? "No fill: the network had no ad to serve"
                                            : "The SDK is not initialised: call initialize first";
        // The counters and the in-flight list belong to the main thread, so they are updated in
        // the posted callback and not in the job.
        queue->post([weak, ok, f, self, why, id] {
            if (*self) {
                if (!ok) ++(*self)->loadsFailed_[f];
                // Done before looking for the ad, so that a load whose ad has been dropped still
                // leaves the list.
                std::erase_if((*self)->inFlight_, [id](const InFlight& l) { return l.id == id; });
            }
            auto a = weak.lock();
            if (!a) return;
            a->raise(ok ? Event::Loaded : Event::FailedToLoad, {ok ? std::string() : why});
            // Comes after the handlers, and tests the network again because they have run in
            // between. A successful load puts up a banner whose show() came early; a failed one
            // takes down a banner that was on screen.
            if (*self && a->format == AdFormat::Banner) (*self)->bannerChanged(a);
        });
    });
}

// Ad and Loadable are different bases of one object, so their pointers cannot be compared
// directly; the cast crosses from one to the other. With several loads on their way for the same
// ad, the one asked for first is reported. Scripted loads are passed over, so they can also give
// -1.
double SimAdNetwork::loadDue(const Ad* ad) const {
    for (const InFlight& l : inFlight_) {
        const auto a = l.ad.lock();
        if (a && !l.scripted && dynamic_cast<const Ad*>(a.get()) == ad) return l.due;
    }
    return -1;
}

void SimAdNetwork::loadAgain(const std::shared_ptr<Ad>& ad, double due) {
    auto loadable = std::dynamic_pointer_cast<Loadable>(ad);
    // Null, or an ad that did not come from this kind of network, is ignored.
    if (!loadable) return;
    loadable->loaded.store(false);
    schedule(loadable->format, loadable, due, std::nullopt);
}

// A load set up by loadOrphan() has an empty weak pointer, which also counts as expired, so it is
// listed here again.
std::vector<double> SimAdNetwork::orphanLoads() const {
    std::vector<double> dues;
    for (const InFlight& l : inFlight_)
        if (l.ad.expired() && !l.scripted) dues.push_back(l.due);
    return dues;
}

// There is no ad to tell, but the answer still draws one number and so keeps later outcomes in
// step. The format chosen decides the failure rate and which failure count may grow, not how many
// numbers are drawn.
void SimAdNetwork::loadOrphan(double due) {
    schedule(AdFormat::Interstitial, nullptr, due, std::nullopt);
}

void SimAdNetwork::loadVideoAgain(double due) {
    video_->loaded.store(false);
    schedule(AdFormat::RewardedVideo, video_, due, std::nullopt);
}

void SimAdNetwork::bannerChanged(const std::shared_ptr<Loadable>& banner) {
    const bool on = banner->showRequested && banner->loaded.load();
    if (on) {
        banner_ = banner;
        overlay_.setBanner(true, banner->unitId, banner->position);
    } else if (banner_.lock() == banner) {
        overlay_.setBanner(false, banner->unitId, banner->position);
    }
}

void SimAdNetwork::showInterstitial(const std::shared_ptr<Loadable>& ad) {
    // A refusal here is not counted; the held-back count is for pacing alone.
    if (!ad->loaded.load() || screen_ != Screen::None) return;
    const double now = services_.now();
    if (interstitialCapped(now)) {
        ++interstitialsHeldBack_;
        return;
    }
    // A show uses up the load, so the ad must be loaded again before it can be shown again.
    ad->loaded.store(false);
    ++shows_[size_t(AdFormat::Interstitial)];
    showing_ = ad;
    screen_ = Screen::InterstitialDue;
    closeAt_ = -1;
    interstitialAppearsAt_ = now + services_.settings().simAds.interstitialShowDelay;
    // With no delay the ad appears within this call instead of waiting for the next update().
    if (now >= interstitialAppearsAt_) interstitialAppears(now);
}

// Videos are not paced: being loaded and finding the screen free is enough.
void SimAdNetwork::showVideo() {
    if (!video_->loaded.load() || screen_ != Screen::None) return;
    video_->loaded.store(false);
    ++shows_[size_t(AdFormat::RewardedVideo)];
    showing_ = video_;
    screen_ = Screen::Video;
    const double seconds = services_.settings().simAds.videoSeconds;
    videoEnds_ = services_.now() + seconds;
    closeAt_ = -1;
    overlay_.showVideo(video_->unitId, seconds);
    // Two jobs in this order, so that the Opening handlers run before the Started ones.
    raiseFromSdk(video_, [](Loadable& a) { a.raise(Event::Opening, {}); });
    raiseFromSdk(video_, [](Loadable& a) { a.raise(Event::Started, {}); });
}

// Loads in flight are not included: loadDue() and orphanLoads() report them, and loadAgain(),
// loadVideoAgain() and loadOrphan() set them up again. Reading the generator here relies on the
// worker being idle, which holds outside runDue() because the main thread waits for it there.
SimAdNetwork::Saved SimAdNetwork::saved() const {
    std::ostringstream random;
    random << *rng_;
    Saved s{initializeCalls_, appId_, sessionStart_, lastInterstitialAt_, random.str()};
    if (showing_) {
        s.showing = showing_->format == AdFormat::RewardedVideo ? 2 : 1;
        s.showingUnit = showing_->unitId;
    }
    s.screen = int(screen_);
    s.appearsAt = interstitialAppearsAt_;
    s.closeAt = closeAt_;
    s.videoEnds = videoEnds_;
    return s;
}

// Sets the state alone: it raises no event and makes no call to the overlay.
void SimAdNetwork::restore(const Saved& s) {
    initializeCalls_ = s.initializeCalls;
    appId_ = s.appId;
    sessionStart_ = s.sessionStart;
    lastInterstitialAt_ = s.lastInterstitialAt;
    std::istringstream random(s.random);
    std::mt19937_64 rng;
    // Read into a spare generator first, so text that does not parse leaves the current one
    // untouched. The value is assigned into the shared object, so jobs already scheduled draw from
    // the restored sequence too.
    if (random >> rng) *rng_ = rng;
    showing_.reset();
    // A new object that showing_ alone holds at this point, with none of the handlers the original
    // ad had.
    if (s.showing == 1) showing_ = std::make_shared<SimInterstitial>(self_, s.showingUnit);
    if (s.showing == 2) showing_ = video_;
    // A number outside the enum's range becomes None instead of an invalid Screen.
    screen_ = s.screen >= 0 && s.screen <= int(Screen::VideoPaid) ? Screen(s.screen) : Screen::None;
    interstitialAppearsAt_ = s.appearsAt;
    closeAt_ = s.closeAt;
    videoEnds_ = s.videoEnds;
}

// Traced with a 5 second video shown at 10 and a closing delay of 2: at 12 the overlay shows 3
// seconds left, at 15 the reward is raised and closeAt_ becomes 17, and at 17 the ad closes, if it
// closes itself.
void SimAdNetwork::update(double now) {
    if (screen_ == Screen::InterstitialDue && now >= interstitialAppearsAt_)
        interstitialAppears(now);
    if (screen_ == Screen::Video) {
        const double seconds = services_.settings().simAds.videoSeconds;
        if (now >= videoEnds_) {
            // Leaving Video makes the reward a single event, as later frames skip this branch. A
            // video closed early has already gone to None and does not get here.
            screen_ = Screen::VideoPaid;
            overlay_.videoFinished(reward_);
            // The reward is copied now, so a setReward() before the event is delivered does not
            // change what this video pays.
            raiseFromSdk(video_, [r = reward_](Loadable& a) { a.raiseReward(r); });
            closeAt_ = closesItself() ? now + services_.settings().simAds.closeAfter : -1;
        } else {
            overlay_.setVideoLeft(videoEnds_ - now, seconds);
        }
    }
    // Checked last, so with a closing delay of 0 an ad can appear or finish and close in the same
    // call.
    if (closeAt_ >= 0 && now >= closeAt_) close();
}

}  // namespace sk
