// ClaimedMarks: claimed and paid challenge rows read as done.

// ---- Includes -------------------------------------------------------------------------------
#include "content/runner/ClaimedMarks.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

void ClaimedMarks::disguise(Row& r, Look& look, bool paid) {
    // Acting only when the state changes protects the saved colour: a second pass while hidden
    // would store the transparent one, and the restore would show nothing.
    if (paid == look.hidden || !r.claim) return;
    Image* image = r.claim->get<Image>();
    SceneObject* text = r.claim->find("Text");
    if (paid && image) look.colour = image->color;
    if (image)
        image->color = paid ? vec4(look.colour.r, look.colour.g, look.colour.b, 0.f) : look.colour;
    if (text) text->setActive(!paid);
    look.hidden = paid;
}

// ---- Public functions -----------------------------------------------------------------------

void ClaimedMarks::physicsStep() {
    // Looks pair with rows by index, so both need the same length before the loop.
    if (looks_.size() != rows.size()) looks_.resize(rows.size());
    SaveStore& store = engine().store();
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& r = rows[i];
        if (!r.mark) continue;
        // A row without a key, or whose key is not stored yet, counts as unpaid.
        const bool paid = !r.paidKey.empty() && store.getInt(r.paidKey, 0) == 1;
        if (paid && r.lock && r.lock->activeSelf()) r.lock->setActive(false);
        disguise(r, looks_[i], paid);
        const bool locked = r.lock && r.lock->activeSelf();
        const bool claimable = r.claim && r.claim->activeSelf();
        // Unpaid rows count as claimed once neither lock nor claim object is active; a null one
        // counts as inactive.
        const bool claimed = paid || (!locked && !claimable);
        if (r.mark->activeSelf() != claimed) r.mark->setActive(claimed);
    }
}

}  // namespace sk
