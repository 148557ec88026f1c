// The page's side of the browser build: the functions of web/skarvel_library.js (the
// --js-library file) that the C++ calls, and the functions it exports to the page's script
// (web/page.js). Only platform/web/ includes this header.
//
// Calls into the page (main thread; each returns at once):
//   skarvel_page_started()       the frame loop was handed to the browser
//   skarvel_page_frame(n)        n frames have run (the first one hides the loading line)
//   skarvel_page_closed(code)    the run ended (the back key): the page shows its "closed" note
//   skarvel_page_restart(a)      when the run ends, the page loads itself again (not "closed"),
//                                with the flags `a` (a kept run to show) or its own ("")
//   skarvel_page_share(t, x)     Web Share API or clipboard; 2 = share sheet, 1 = clipboard,
//                                0 = none
//   skarvel_page_vibrate(p, n)   navigator.vibrate(pattern of n ms values); 0 without a vibrator
//   skarvel_page_open(url)       a new tab, only while a tap is fresh; 0 when refused
//   skarvel_page_save_locked()   1: this tab holds the save's Web Lock and IndexedDB opened;
//                                0: another tab holds it; -1: no IndexedDB or Web Locks
//   skarvel_page_text_field(open, x, y, w, h, text, max)  the page's text element over a text
//                                field (drawable pixels), or gone (open 0); platform/web/
//                                text_field.cpp declares and calls it
// Exported to the page (EMSCRIPTEN_KEEPALIVE, platform/web/frame_host.cpp):
//   skarvel_set_hidden(h)        the page's visibility changed: frames, game time and sound stop
//   skarvel_rect_of(name, out)   the screen rectangle of a UI element, in drawable pixels
//   skarvel_held_pointer(out)    where the engine's pointer is held (x, y), 0 when none is
//   skarvel_set_safe_insets(t, r, b, l)  the screen's safe area (CSS env(safe-area-inset-*)),
//                                in drawable pixels
//   skarvel_field_text(t, enter) the page's text element holds t (enter 1: Enter was pressed);
//                                platform/web/text_field.cpp
//   skarvel_back()               the phone's back gesture (HostedLoop::back): 1 went back, 0 a
//                                start screen (the page leaves), 2 nothing to go back from
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>

extern "C" {
void skarvel_page_started();
void skarvel_page_frame(double frames);
void skarvel_page_closed(int code);
void skarvel_page_restart(const char* args);
int skarvel_page_share(const char* title, const char* text);
int skarvel_page_vibrate(const double* pattern, int count);
int skarvel_page_open(const char* url);
int skarvel_page_save_locked();
}

namespace sk {

// Installs the browser's Android bridge (platform/web/page_bridge.h) on the page's doors.
void installPageBridge();

}  // namespace sk
