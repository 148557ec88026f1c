// The button click: its kept source and the UI hook that plays it.

// ---- Includes -------------------------------------------------------------------------------
#include "content/button_click.h"

#include "platform/ui.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

AudioSource& useButtonClick(Engine& e) {
    SceneObject* obj = e.findByName("ButtonClick");
    AudioSource* source = obj ? obj->get<AudioSource>() : nullptr;
    if (!source) {
        SceneObject& made = e.createObject("ButtonClick");
        e.keepAcrossLoads(made);
        source = &made.add<AudioSource>();
        source->clip = loadAudioClip(e, "sounds/click");
    }
    source->volume = 1;
    Ref<AudioSource> ref = source;
    UISystem::of(e).buttonClicked = [ref](SceneObject&) {
        if (ref && ref->clip) ref->play();
    };
    return *source;
}

}  // namespace sk
