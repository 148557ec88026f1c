// Scenes and resources.
//
// A scene is built in code by a builder registered under a number and a name. Loading one is
// deferred to the end of the frame: every object of the current scene is destroyed, except those
// marked to survive loads (Engine::keepAcrossLoads); static members and the time scale are kept;
// then the builder makes the new scene's objects, and each component's `created` hook runs.
//
// Templates are object trees kept out of the scene, registered by resource path ("wind",
// "FX/enemy_hit"). A template is built the first time it is asked for and then kept for the life
// of the engine; copies are spawned with Engine::spawn.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace sk {

class Engine;

// Builds a scene's objects with Engine::createObject and friends.
using SceneBuilder = std::function<void(Engine&)>;
// Fills a template's root object (children, components).
using TemplateBuilder = std::function<void(Engine&, SceneObject& root)>;

class Scenes {
  public:
    struct Entry {
        int number;
        std::string name;
        SceneBuilder build;
    };
    // Registers a scene under a number and a name (replacing an earlier one of either).
    void add(int number, std::string name, SceneBuilder build);
    const Entry* find(int number) const;
    const Entry* find(std::string_view name) const;
    // Looks a scene up by its name, or by its number written as digits.
    const Entry* findByNameOrNumber(std::string_view key) const;
    const std::vector<Entry>& all() const { return entries_; }

    // Asks for a scene load at the end of this frame; false (and nothing changes) when unknown.
    bool load(int number);
    bool load(std::string_view name);
    // The active scene's name and number (-1 / "" before the first load).
    const std::string& activeName() const { return activeName_; }
    int activeNumber() const { return activeNumber_; }

    // For the engine.
    std::optional<const Entry*> takePending() {
        auto p = pending_;
        pending_.reset();
        return p;
    }
    void setActive(const Entry& e) {
        activeName_ = e.name;
        activeNumber_ = e.number;
    }
    void setLog(std::function<void(std::string_view)> errorLine) { error_ = std::move(errorLine); }

  private:
    std::vector<Entry> entries_;
    std::optional<const Entry*> pending_;
    std::string activeName_;
    int activeNumber_ = -1;
    std::function<void(std::string_view)> error_;
};

class Resources {
  public:
    // Registers how to build the template at `path`.
    void addTemplate(std::string path, TemplateBuilder build);
    // Keeps an already built tree as the template at `path`.
    void addTemplate(std::string path, std::unique_ptr<SceneObject> root);
    // The template at `path`, built on first use; nullptr (and an error line) when unknown.
    SceneObject* loadTemplate(std::string_view path);
    bool hasTemplate(std::string_view path) const;

    void bind(Engine& e) { engine_ = &e; }

  private:
    struct Entry {
        TemplateBuilder build;
        std::unique_ptr<SceneObject> root;
    };
    std::map<std::string, Entry, std::less<>> templates_;
    Engine* engine_ = nullptr;
};

}  // namespace sk
