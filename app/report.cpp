// Helpers of the run reports.

// ---- Includes -------------------------------------------------------------------------------
#include "app/report.h"

#include <cstdio>

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        // JSON ends a string at a bare quote and reads a backslash as an escape, so both get a
        // backslash in front.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace sk
