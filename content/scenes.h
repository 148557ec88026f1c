// The app's scenes and templates, registered with an engine by number, name and resource path.
#pragma once

namespace sk {

class Engine;

// Registers every scene and template of both games.
void registerContent(Engine& engine);

}  // namespace sk
