// skarvel-scores: the online scores service. See docs/scores-service.md and --help.

// ---- Includes -------------------------------------------------------------------------------
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "scores/config.h"
#include "scores/process_verifier.h"
#include "scores/server.h"

namespace {

// ---- Internal helpers -----------------------------------------------------------------------

sk::scores::ScoresServer* g_server = nullptr;

const char* const kUsage =
    "skarvel-scores: the online scores service of Skarvel (HTTP + JSON on /api/v1/).\n"
    "Every submitted run is replayed with the game's own simulation before its score counts.\n"
    "Serve it behind a reverse proxy that adds TLS; it listens on 127.0.0.1 by default.\n"
    "\n"
    "usage: skarvel-scores [--settings FILE] [--KEY VALUE ...]\n"
    "  --settings FILE  a settings file of `key = value` lines (else $SKARVEL_SCORES_SETTINGS)\n"
    "  --help           this text\n"
    "Every setting is also a flag, which overrides the file:\n";

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

int main(int argc, char** argv) {
    using namespace sk::scores;
    // A replay process of the verification workers (see process_verifier.h).
    if (argc == 3 && std::string(argv[1]) == "--replay-child")
        return runReplayChild(std::strtoull(argv[2], nullptr, 10));
    const CommandLine cl = parseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (cl.help) {
        std::cout << kUsage << describeSettings();
        return 0;
    }
    if (!cl.error.empty()) {
        std::cerr << "skarvel-scores: " << cl.error << "\n";
        return 2;
    }
    // SIGINT and SIGTERM stop the server; a run being verified is answered before it goes.
    // Blocked before any thread starts, so that only the waiter below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::unique_ptr<RunVerifier> verifier =
        makeProcessVerifier("/proc/self/exe", uint64_t(cl.config.maxRunFrames));
    std::unique_ptr<ScoresServer> server;
    try {
        server = std::make_unique<ScoresServer>(cl.config, openDatabase(cl.config.database),
                                                *verifier, std::cerr);
    } catch (const DatabaseError& e) {
        std::cerr << "skarvel-scores: " << e.what() << "\n";
        return 1;
    }
    const int port = server->start();
    if (port < 0) return 1;
    // The port on stdout, alone, for scripts that asked for any free one.
    std::cout << "port " << port << std::endl;

    g_server = server.get();
    std::thread waiter([&signals] {
        int sig = 0;
        sigwait(&signals, &sig);
        g_server->stop();
    });
    waiter.detach();
    server->wait();
    std::cerr << "scores: stopped\n";
    return 0;
}
