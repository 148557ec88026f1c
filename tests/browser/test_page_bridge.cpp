// The browser's Android bridge (platform/web/page_bridge.cpp): the runner's real share and
// vibration code, run headless, reaches the page's doors with the right text and patterns.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/web/page_bridge.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/services/IntentShareScript.h"
#include "runner/services/Vibration.h"
#include "tests/services/services_fixture.h"

namespace sk {
namespace {

// ---- Internal helpers -----------------------------------------------------------------------

// The page's doors, writing down what reached them.
struct Page {
    std::vector<std::pair<std::string, std::string>> shared;  // title, text
    std::vector<std::vector<int64_t>> vibrations;
    std::shared_ptr<PageBridge> bridge = std::make_shared<PageBridge>(
        PageDoors{[this](const std::string& title, const std::string& text) {
                      shared.emplace_back(title, text);
                      return ShareRoute::Clipboard;
                  },
                  [this](const std::vector<int64_t>& pattern) {
                      vibrations.push_back(pattern);
                      return true;
                  }});
};

// ---- Tests ----------------------------------------------------------------------------------

TEST(PageBridge, TheShareChooserSharesTheIntentsSubjectAndText) {
    test::ServicesScene s;
    Page page;
    setAndroidBridge(page.bridge);
    s.h.step(2);
    IntentShareScript::Instance->Share();
    IntentShareScript::Instance->Share();  // a second chooser of a new intent
    const std::string text = IntentShareScript::shareText(
        storePageSettings(s.engine()).base, storePageSettings(s.engine()).packageIdentifier);
    ASSERT_EQ(page.shared.size(), 2u);
    EXPECT_EQ(page.shared[0], (std::pair<std::string, std::string>{"Skarvel", text}));
    EXPECT_EQ(page.shared[1], page.shared[0]);
    // It still answers as the recording bridge does, and writes the calls down.
    EXPECT_FALSE(page.bridge->calls().empty());
    EXPECT_TRUE(page.vibrations.empty());
}

// Android's patterns start with a pause, a page's with a buzz.
TEST(PageBridge, VibrationsReachThePageInItsOwnForm) {
    test::ServicesScene s;
    Page page;
    setAndroidBridge(page.bridge);
    Vibration::Vibrate(35);
    Vibration::Vibrate(std::vector<int64_t>{100, 200, 300}, -1);
    Vibration::Cancel();
    EXPECT_EQ(page.vibrations, (std::vector<std::vector<int64_t>>{{35}, {0, 100, 200, 300}, {0}}));
    EXPECT_TRUE(page.shared.empty());
}

// The runner's landings buzz through the page, as on a phone.
TEST(PageBridge, ALandingInPlayVibratesThePage) {
    test::ServicesScene s;
    Page page;
    setAndroidBridge(page.bridge);
    addRunnerAutoplay(s.engine(), 0, 5);
    ASSERT_TRUE(s.runUntil([&] { return !page.vibrations.empty(); }, 20));
    EXPECT_EQ(page.vibrations.front(), std::vector<int64_t>{35});
}

}  // namespace
}  // namespace sk
