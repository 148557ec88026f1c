// skarvel: the app's entry point. Parses the command line and runs the app.

// ---- Includes -------------------------------------------------------------------------------
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_game_services.h"
#else
#include "platform/curl/online_game_services.h"
#endif

// ---- Public functions -----------------------------------------------------------------------

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const sk::ParseResult parsed = sk::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "skarvel: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(sk::helpText().c_str(), stdout);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // The browser's client of a scores service: the settings' service, or the page's origin
    // when it serves one under /api/.
    sk::registerWebGameServices();
#else
    // The desktop's client of a scores service, used when the settings name one.
    sk::registerOnlineGameServices();
#endif
    return sk::runApp(parsed.options);
}
