// ClaimedMarks: claimed and paid challenge rows read as done.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/progress/ClaimedMarks.h"

#include <utility>

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

bool ClaimedMarks::disguise(Row& r, Look& look, bool paid) {
    // Decides for each row whether its challenge counts as claimed, and switches the row's mark to
    // match. addRow grows three parallel vectors together, so one index serves a row, its saved
    // look and its paid state. physicsStep refreshes the paid states, hides a paid row's lock,
    // lets disguise fade or restore the claim button, and then sets the mark from what is left
    // showing. The button's colour is saved just on the change to hidden, as a later save would
    // keep the transparent one.
    if (paid == look.hidden || !r.claim) return false;
    Image* image = r.claim->get<Image>();
    SceneObject* text = r.claim->find("Text");
    if (paid && image) look.colour = image->color;
    if (image)
        image->color = paid ? vec4(look.colour.r, look.colour.g, look.colour.b, 0.f) : look.colour;
    if (text) text->setActive(!paid);
    look.hidden = paid;
    return true;
}

void ClaimedMarks::readPaid(const SaveStore& store) {
    // A row with an empty key is never paid here; its mark depends on the lock and button alone.
    for (size_t i = 0; i < rows_.size(); ++i)
        paid_[i] = !rows_[i].paidKey.empty() && store.getInt(rows_[i].paidKey, 0) == 1;
    paidVersion_ = store.version();
}

// ---- Public functions -----------------------------------------------------------------------

void ClaimedMarks::addRow(Row row) {
    rows_.push_back(std::move(row));
    looks_.emplace_back();
    paid_.push_back(false);
    paidVersion_ = 0;
    settled_.reset();
}

void ClaimedMarks::physicsStep() {
    const SaveStore& store = engine().store();
    // A step that changed nothing, with nothing it reads moved since: this one would too.
    if (settled_.holds(store)) return;
    settled_.begin(store);
    bool changed = false;
    // Each handle is tested once where it is used.
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& r = rows_[i];
        if (!r.mark) continue;
        if (paidVersion_ != store.version()) readPaid(store);
        const bool paid = paid_[i] != 0;
        if (paid)
            if (SceneObject* lock = r.lock.get(); lock && lock->activeSelf()) {
                lock->setActive(false);
                changed = true;
            }
        // disguise stands left of || so that it runs even after an earlier change.
        changed = disguise(r, looks_[i], paid) || changed;
        // Looked up again because the switches above may have run hooks.
        const SceneObject* lock = r.lock.get();
        const SceneObject* claim = r.claim.get();
        const bool locked = lock && lock->activeSelf();
        const bool claimable = claim && claim->activeSelf();
        // An unset lock counts as not locked, so a starter is claimed once its button is off. A
        // paid row's button may still be active, which is why paid is tested first.
        const bool claimed = paid || (!locked && !claimable);
        SceneObject& mark = *r.mark;
        if (mark.activeSelf() != claimed) {
            mark.setActive(claimed);
            changed = true;
        }
    }
    settled_.end(store, changed);
}

}  // namespace sk
