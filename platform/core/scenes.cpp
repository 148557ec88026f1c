// The scene registry and the template registry.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <charconv>

#include "platform/engine.h"
#include "platform/scenes.h"

namespace sk {

// ---- Scenes ---------------------------------------------------------------------------------

void Scenes::add(int number, std::string name, SceneBuilder build) {
    // Keeps both numbers and names unique, so one call can drop two entries: with 1 "a" and 2 "b"
    // registered, adding 1 "b" removes both.
    std::erase_if(entries_, [&](const Entry& e) { return e.number == number || e.name == name; });
    entries_.push_back({number, std::move(name), std::move(build)});
}

const Scenes::Entry* Scenes::find(int number) const {
    for (auto& e : entries_)
        if (e.number == number) return &e;
    return nullptr;
}

const Scenes::Entry* Scenes::find(std::string_view name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const Scenes::Entry* Scenes::findByNameOrNumber(std::string_view key) const {
    // A name wins over a number: a scene named "12" is found before the scene numbered 12.
    if (const Entry* e = find(key)) return e;
    int n = 0;
    auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    // The whole key must be digits with an optional minus: "3x" stops at the x and finds nothing.
    if (ec == std::errc() && ptr == key.data() + key.size()) return find(n);
    return nullptr;
}

bool Scenes::load(int number) {
    const Entry* e = find(number);
    if (!e) {
        if (error_) error_("no scene number " + std::to_string(number) + " is registered");
        return false;
    }
    // Only records the choice; the builder does not run here. A failed lookup leaves an earlier
    // pending scene in place.
    pending_ = e;
    return true;
}

bool Scenes::load(std::string_view name) {
    const Entry* e = find(name);
    if (!e) {
        if (error_) error_("no scene named \"" + std::string(name) + "\" is registered");
        return false;
    }
    pending_ = e;
    return true;
}

// ---- Resources ------------------------------------------------------------------------------

void Resources::addTemplate(std::string path, TemplateBuilder build) {
    // Replaces an entry already at this path together with its root, so pointers loadTemplate gave
    // out for it must no longer be used.
    templates_[std::move(path)] = Entry{std::move(build), nullptr};
}

void Resources::addTemplate(std::string path, std::unique_ptr<SceneObject> root) {
    templates_[std::move(path)] = Entry{nullptr, std::move(root)};
}

bool Resources::hasTemplate(std::string_view path) const {
    return templates_.find(path) != templates_.end();
}

SceneObject* Resources::loadTemplate(std::string_view path) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        if (engine_)
            engine_->log.error("no template at resource path \"" + std::string(path) + "\"");
        return nullptr;
    }
    Entry& e = it->second;
    // Built on the first load and kept: later loads return the same object, which the registry
    // still owns.
    if (!e.root && e.build) {
        // The root is named after the last path segment: "ui/buttons/Play" gives "Play", and a
        // path without a slash is used whole.
        std::string leaf(
            path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
        e.root = std::make_unique<SceneObject>(leaf);
        // The root is stored before the builder runs, so a builder that loads its own path gets
        // the unfinished root instead of recursing.
        if (engine_) e.build(*engine_, *e.root);
    }
    return e.root.get();
}

}  // namespace sk
