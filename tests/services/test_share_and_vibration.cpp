// Sharing, rating and vibration: the two share texts, the store page, the Android calls of
// Share() and of the vibrator as the recording bridge sees them, and a buzz per landing.

#include "runner/play/BallBehavior.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/services/IntentShareScript.h"
#include "runner/services/Vibration.h"
#include "tests/services/services_fixture.h"

namespace sk {
namespace {

using test::ServicesScene;

// The settings name one package, the running app another; Share() takes the settings' one and
// the game's own name, ShareMy() and rateUs() the running app's package and product name.
ServiceSettings twoPackages() {
    ServiceSettings s = test::quickSettings();
    s.productName = "Bounce Deluxe";
    s.storePage.base = "https://store.example";
    s.storePage.packageIdentifier = "com.settings.pkg";
    return s;
}

TEST(ShareTexts, ShareHasNoSpaceAfterTheBreakShareMyHasOne) {
    ServicesScene s(twoPackages());
    s.engine().app.packageIdentifier = "com.running.app";
    s.h.step(2);
    IntentShareScript::Instance->Share();
    AdManager::_instance->ShareMy();
    IntentShareScript::Instance->rateUs();

    const auto calls = s.recording->calls();
    const std::string shareText =
        "Check out #Skarvel\nhttps://store.example/store/apps/details?id=com.settings.pkg";
    EXPECT_NE(
        std::find(
            calls.begin(), calls.end(),
            "call android.content.Intent.putExtra(android.content.Intent.EXTRA_TEXT, \"Check out "
            "#Skarvel\\nhttps://store.example/store/apps/details?id=com.settings.pkg\")"),
        calls.end());
    EXPECT_EQ(IntentShareScript::shareText("https://store.example", "com.settings.pkg"), shareText);

    ASSERT_EQ(s.sim().share().shared().size(), 1u);
    const ShareContent& sheet = s.sim().share().shared().back();
    EXPECT_EQ(sheet.title, "Bounce Deluxe");
    EXPECT_EQ(sheet.subject, "Bounce Deluxe");
    EXPECT_EQ(
        sheet.text,
        "Checkout #Bounce Deluxe\n https://store.example/store/apps/details?id=com.running.app");
    EXPECT_TRUE(s.sim().toast().visible());
    EXPECT_NE(s.sim().toast().text().find(sheet.text), std::string::npos);

    EXPECT_EQ(
        s.engine().app.openedUrls(),
        (std::vector<std::string>{"https://store.example/store/apps/details?id=com.running.app"}));
}

// Exactly the Android calls of the share chooser, in order (the JNI tests check what the Java
// side receives).
TEST(ShareIntent, MakesTheIntentAndStartsTheChooserInOrder) {
    ServicesScene s;
    s.h.step(2);
    s.recording->clear();
    IntentShareScript::Instance->Share();
    EXPECT_EQ(
        s.recording->calls(),
        (std::vector<std::string>{
            "loadClass android.content.Intent",
            "new android.content.Intent()",
            "getStatic android.content.Intent.ACTION_SEND",
            "call android.content.Intent.setAction(android.content.Intent.ACTION_SEND)",
            "call android.content.Intent.setType(\"text/plain\")",
            "getStatic android.content.Intent.EXTRA_SUBJECT",
            "call android.content.Intent.putExtra(android.content.Intent.EXTRA_SUBJECT, "
            "\"Skarvel\")",
            "getStatic android.content.Intent.EXTRA_TEXT",
            "call android.content.Intent.putExtra(android.content.Intent.EXTRA_TEXT, \"Check out "
            "#Skarvel\\nhttps://play.google.com/store/apps/details?id=com.skarvel.game\")",
            "loadClass com.veltra.engine.VeltraPlayer",
            "getStatic com.veltra.engine.VeltraPlayer.currentActivity",
            "callStatic android.content.Intent.createChooser(android.content.Intent, \"Share "
            "Via\")",
            "call com.veltra.engine.VeltraPlayer.currentActivity.startActivity(createChooser())",
        }));
}

TEST(VibrationCalls, TakesTheVibratorOnceThenOneCallPerOperation) {
    ServicesScene s;  // a fresh bridge: the vibrator is taken again
    Vibration::Vibrate(35);
    Vibration::Vibrate(35);
    Vibration::Vibrate({0, 100, 50}, -1);
    Vibration::Cancel();
    Vibration::Vibrate();
    EXPECT_EQ(
        s.recording->calls(),
        (std::vector<std::string>{
            "loadClass com.veltra.engine.VeltraPlayer",
            "getStatic com.veltra.engine.VeltraPlayer.currentActivity",
            "call com.veltra.engine.VeltraPlayer.currentActivity.getSystemService(\"vibrator\")",
            "call getSystemService().vibrate(35)",
            "call getSystemService().vibrate(35)",
            "call getSystemService().vibrate([0, 100, 50], -1)",
            "call getSystemService().cancel()",
            "call getSystemService().vibrate(250)",
        }));
    EXPECT_TRUE(Vibration::HasVibrator());
    EXPECT_TRUE(Vibration::isAndroid());
}

// Every landing asks for one 35 ms buzz, however close together the landings come.
TEST(VibrationCalls, EveryLandingIsOneThirtyFiveMillisecondBuzz) {
    ServicesScene s;
    addRunnerAutoplay(s.engine(), 0, 5);
    ASSERT_TRUE(
        s.runUntil([] { return BallBehavior::BB && BallBehavior::BB->tilesCount >= 40; }, 120));
    const int tiles = BallBehavior::BB->tilesCount;
    int buzzes = 0;
    for (const std::string& line : s.recording->calls()) {
        if (line.find(".vibrate(") == std::string::npos) continue;
        EXPECT_EQ(line, "call getSystemService().vibrate(35)");
        ++buzzes;
    }
    EXPECT_EQ(buzzes, tiles);
    EXPECT_EQ(Vibration::lastMilliseconds, 35);
}

}  // namespace
}  // namespace sk
