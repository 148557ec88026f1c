// The desktop's frame host: the loop runs on the calling thread until the run is over.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/core/frame_host.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

int runHostedLoop(std::unique_ptr<HostedLoop> loop) {
    while (loop->frame()) {
    }
    return loop->finish();
}

}  // namespace sk
