// Scripted input: timed pointer and key actions read from a text file, one action a line:
//     <seconds> tap <name>        press and release the centre of the visible, interactable
//                                 button whose object is named <name> or bound to operation <name>
//     <seconds> press X Y         pointer down at X Y (pixels of the 1080×1920 reference screen)
//     <seconds> drag X Y          pointer moved to X Y
//     <seconds> release X Y       pointer up at X Y
//     <seconds> key Escape|Delete a key press
// Blank lines (whatever the blanks: spaces, tabs, form feeds...) and lines whose first word starts
// with # are skipped; a UTF-8 byte-order mark at the start of the text is skipped too. Coordinates
// must fit a float. A script file is a regular file of at most 1 MB. Times are on the unscaled
// frame clock (the clock of --seconds): an action at t is applied before the first frame that
// starts at or after t.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace sk {

struct ScriptAction {
    enum class Kind { Tap, Press, Drag, Release, Key } kind;
    double time;
    vec2 pos;          // reference-screen pixels, for press / drag / release
    std::string name;  // for tap
    Key key = Key::Escape;
    int line = 0;
};

class InputScript {
  public:
    // Parses script text; on a malformed line returns false with "line N: what is wrong".
    bool parse(const std::string& text, std::string& error);
    // Reads and parses a file; errors name the file and line.
    bool load(const std::string& path, std::string& error);
    void add(ScriptAction a);

    // Feeds every action due at `clock` (seconds on the frame clock) into the engine's input.
    void apply(Engine& engine, double clock);
    bool finished() const { return next_ >= actions_.size(); }
    const std::vector<ScriptAction>& actions() const { return actions_; }

  private:
    std::vector<ScriptAction> actions_;
    size_t next_ = 0;
};

// Converts reference-screen pixels (1080×1920) to the engine's screen pixels.
vec2 referenceToScreen(const Engine& engine, vec2 reference);

}  // namespace sk
