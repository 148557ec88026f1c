// ClaimedMarks: shows "claimed" on the challenge rows whose reward was taken.
//
// The challenges panel shows a lock marker while a challenge is locked and a claim button while
// it is claimable, and neither once it is claimed. Every physics step (after the panel's), a row
// that shows neither gets its claimed mark, so a claimed challenge reads as done, not as blank.
//
// A row whose reward has been paid (its paid key is 1) reads as claimed whatever its flag says:
// while the best score is 0 the first run writes the flags afresh, so a paid starter turns
// claimable again, but its claim would pay nothing. Its lock marker is hidden and its claim
// button is drawn invisible under the mark; the button itself stays where the panel put it, so
// pressing it still claims (writes the flag 0) exactly as before.
//
// The paid keys are read from the store again only when its version has moved since they were
// last read (checked before each row, since switching an object may run hooks that write the
// store), or a row has been added; the rows are kept as added, so no key changes unseen. A step
// after one that changed nothing is skipped while neither the store nor the objects' flags and
// lives have moved (SettledStep): it would change nothing either.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <vector>

#include "common/settled_step.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace sk {

class ClaimedMarks : public ComponentOf<ClaimedMarks> {
  public:
    SK_COMPONENT(ClaimedMarks)
    struct Row {
        Ref<SceneObject> lock;  // may be unset (the starter challenges have no lock marker)
        Ref<SceneObject> claim;
        Ref<SceneObject> mark;
        std::string paidKey;  // the store key recording the row's payment; empty: paid elsewhere
    };
    // Adds a row, marked from the next physics step on.
    void addRow(Row row);

    void physicsStep() override;

  private:
    // The claim button's own look, kept while it is drawn invisible.
    struct Look {
        vec4 colour{1.f};
        bool hidden = false;
    };
    std::vector<Row> rows_;
    std::vector<Look> looks_;  // one for each row
    // Whether each row's paid key held 1 when the store was at version paidVersion_.
    std::vector<char> paid_;
    uint64_t paidVersion_ = 0;  // no store has version 0: the first step reads
    SettledStep settled_;       // see common/settled_step.h
    // Draws the claim button invisible (paid) or as it was; true when that changed anything.
    bool disguise(Row& r, Look& look, bool paid);
    void readPaid(const SaveStore& store);
};

}  // namespace sk
