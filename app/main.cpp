// skarvel: the app's entry point. Parses the command line and runs the app.

// ---- Includes -------------------------------------------------------------------------------
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#ifndef __EMSCRIPTEN__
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
#ifndef __EMSCRIPTEN__
    // The desktop's client of a scores service, used when the settings name one.
    sk::registerOnlineGameServices();
#endif
    return sk::runApp(parsed.options);
}
