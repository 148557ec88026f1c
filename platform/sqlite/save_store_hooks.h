// A test's view of the moment in the save store's opening where another game can start on the
// same save: the name of an invalid file is free again once the file has been moved aside, and
// the next game to start there takes it. The games leave the hook empty.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <string>

namespace sk {

// Called on the store's thread right after an invalid save (and its "-wal", "-shm" and
// "-journal") has been moved aside, with the file's name (symbolic links resolved); the store
// still goes on to take the name for a fresh store afterwards.
std::function<void(const std::string& file)>& saveMovedAsideHook();

}  // namespace sk
