// Parsing the command line.

// ---- Includes -------------------------------------------------------------------------------
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "app/options.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// Leaves out unwritten on failure. The range test comes after the conversion, so a number too big
// even for long long is refused through errno, not clamped into the range.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a stale value would refuse a good
    // number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The end pointer must reach the end of the string: "60fps" stops at the f and is refused, as
    // is "abc", where nothing is read.
    if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseU64(const std::string& s, uint64_t& out) {
    // strtoull takes a minus sign and wraps the result, so without this check "-1" would become
    // 18446744073709551615.
    if (s.empty() || s[0] == '-') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

// A number of seconds from 0 to 1e7; a number beyond a double's range either way (1e-400, which
// strtod rounds to 0) is refused like any other bad value.
bool parseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also reads "inf" and "nan" without an error, and a NaN would pass both range
    // comparisons, so the finite test is needed.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v) || v < 0 || v > 1e7)
        return false;
    out = v;
    return true;
}

// "WxH" with each side from 200 to 8192 points.
bool parseSize(const std::string& s, int& w, int& h) {
    // Splits at the first x: "540x960" gives "540" and "960", while "540x960x2" leaves "960x2",
    // which parseInt refuses.
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    // Both sides go to locals first, so a bad height cannot leave a new width beside the old
    // height.
    if (!parseInt(s.substr(0, x), 200, 8192, a) || !parseInt(s.substr(x + 1), 200, 8192, b))
        return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::string helpText() {
    // The defaults quoted in this text are written by hand; they must change together with the
    // initial values in Options.
    return "usage: skarvel [flags]\n"
           "  --scene NAME|NUMBER  the scene to start (default 0, the runner game; \"main\" is "
           "the\n"
           "                       archery duel's level select)\n"
           "  --headless           no window, no audio device, no display needed\n"
           "  --fps N              headless frame rate (default 60)\n"
           "  --seconds T          run T seconds, then quit (T x fps frames headless; T wall\n"
           "                       seconds in a window, which otherwise runs until closed)\n"
           "  --seed N             seed of the random numbers (default 1)\n"
           "  --save PATH          the save file (default ~/.local/share/skarvel/save.db)\n"
           "  --script FILE        timed input: '<seconds> tap NAME|press X Y|drag X Y|release X "
           "Y|\n"
           "                       key Escape|key Delete' per line (1080x1920 reference pixels;\n"
           "                       a regular file of at most 1 MB)\n"
           "  --autoplay           the game plays itself\n"
           "  --autoplay-miss P    the runner's autoplay misses about one landing in P\n"
           "  --log FILE           also write every log line to FILE\n"
           "  --window WxH         the window's starting size in points (default 540x960)\n"
           "  --report             print one JSON object with the run's figures at the end\n"
           "  --screenshot FILE    write a PNG of the window's last frame at the end of the run\n"
           "                       (after the --script; needs a window, not --headless)\n"
           "  --record FILE        write a recording of the run to FILE at its end (a window\n"
           "                       run also when it is closed)\n"
           "  --replay FILE        play a recording: headless, check that it reaches the\n"
           "                       recorded state (exit 0; 1 naming the first frame that\n"
           "                       differs; 2 for a file that cannot be played); in a window,\n"
           "                       show the run as it was played\n"
           "  --help               this text\n";
}

// Reads left to right and stops at the first bad flag, so with an error set the options are only
// partly filled and the caller must test error first. A repeated flag takes its last value, and
// --help does not end the loop: a bad flag after it is still an error.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // The bounds test must come first, as it guards the index. A next argument starting
            // with "--" counts as a flag, so "--save --headless" reports a missing value; a single
            // dash passes, and "--seconds -1" is refused by parseSeconds instead.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = a + " needs a value (see --help)";
                return false;
            }
            // Moves the loop's own index onto the value, so the loop's increment then passes it.
            // The reference a stays bound to the flag, which later error messages still name.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            if (!value(v)) return r;
            // A quoted empty argument gets through value(), so it is refused here.
            if (v.empty()) {
                r.error = "--scene needs a scene name or number";
                return r;
            }
            o.scene = v;
        } else if (a == "--fps") {
            if (!value(v)) return r;
            long long n = 0;
            if (!parseInt(v, 1, 1000, n)) {
                r.error = "--fps takes a whole number from 1 to 1000, not \"" + v + "\"";
                return r;
            }
            o.fps = int(n);
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!parseSeconds(v, s)) {
                r.error = "--seconds takes a number of seconds >= 0, not \"" + v + "\"";
                return r;
            }
            // Zero counts as set: it gives a headless run no frames, where leaving the flag out
            // gives it 10 seconds.
            o.seconds = s;
        } else if (a == "--autoplay-miss") {
            if (!value(v)) return r;
            long long n = 0;
            if (!parseInt(v, 1, 1000000, n)) {
                r.error =
                    "--autoplay-miss takes a whole number of landings from 1 up, not \"" + v + "\"";
                return r;
            }
            o.autoplayMiss = int(n);
            // Giving a miss rate turns autoplay on by itself. The lower bound of 1 keeps 0 free to
            // mean that it never misses.
            o.autoplay = true;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            uint64_t s = 0;
            if (!parseU64(v, s)) {
                r.error = "--seed takes a whole number >= 0, not \"" + v + "\"";
                return r;
            }
            o.seed = s;
        } else if (a == "--window") {
            if (!value(v)) return r;
            // Can write straight into the options because parseSize changes neither side on
            // failure.
            if (!parseSize(v, o.windowWidth, o.windowHeight)) {
                r.error =
                    "--window takes WIDTHxHEIGHT in points, each 200 to 8192, not \"" + v + "\"";
                return r;
            }
        } else if (a == "--save" || a == "--script" || a == "--log" || a == "--screenshot" ||
                   a == "--record" || a == "--replay") {
            // The path flags share these checks. The chain below ends in screenshotPath, so a flag
            // added to the condition without its own arm would overwrite that path.
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = a + " needs a path";
                return r;
            }
            (a == "--save"     ? o.savePath
             : a == "--script" ? o.scriptPath
             : a == "--log"    ? o.logPath
             : a == "--record" ? o.recordPath
             : a == "--replay" ? o.replayPath
                               : o.screenshotPath) = v;
        } else {
            // Bare words land here too, as there are no positional arguments.
            r.error = "unknown flag \"" + a + "\" (see --help)";
            return r;
        }
    }
    // Tested after the loop so that the order of the flags does not matter. Only the first clash
    // is named, in the order record, script, autoplay; --autoplay-miss is reported as --autoplay.
    if (o.replayPath && (o.recordPath || o.scriptPath || o.autoplay)) {
        r.error = std::string("--replay plays the recording's own input: drop ") +
                  (o.recordPath   ? "--record"
                   : o.scriptPath ? "--script"
                                  : "--autoplay");
        return r;
    }
    if (o.headless && o.screenshotPath)
        r.error =
            "--screenshot needs a window: drop --headless (without a display the window "
            "renders offscreen)";
    return r;
}

}  // namespace sk
