// The level missions of gameManage: the fixed table of the 100 levels and the mission check.
//
// An entry is "type_count". Types: 1 an opponent defeated (the score watch), 2 a heart pickup
// collected by an arrow, 3..6 an enemy named "enemy00".."enemy03" (before its first "_")
// killed, 7..12 a target named "target00".."target05" (before its first "(") hit. The level is
// won by the count-th event of its own type after the match began: the first call of the check,
// made by the first run with the level's own type, only arms it.

// ---- Includes -------------------------------------------------------------------------------
#include "archery/combat/control.h"
#include "archery/flow/gameManage.h"
#include "common/keys.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

const std::vector<std::string>& levelMissionTable() {
    // clang-format off: ten levels a row, as the table is read
    static const std::vector<std::string> table = {
        "1_1",  // entry 0: never played
        "1_2",   "1_3",   "3_2",   "4_2",  "7_2",  "3_3",  "4_3",  "5_3",  "9_2",  "6_1",
        "1_5",   "3_4",   "4_4",   "10_2", "5_4",  "2_1",  "3_5",  "7_4",  "11_1", "1_7",
        "9_3",   "6_2",   "5_5",   "7_5",  "12_1", "2_2",  "4_6",  "5_6",  "11_2", "1_8",
        "3_7",   "4_8",   "6_3",   "7_8",  "5_9",  "10_7", "9_8",  "8_1",  "4_9",  "1_10",
        "3_10",  "7_9",   "2_3",   "11_3", "4_10", "6_4",  "10_8", "12_2", "1_13", "3_11",
        "4_12",  "7_12",  "8_2",   "4_13", "5_13", "9_12", "6_5",  "1_15", "3_14", "4_14",
        "10_12", "5_14",  "2_4",   "12_3", "7_14", "11_4", "1_18", "9_13", "6_6",  "5_15",
        "7_15",  "8_3",   "2_5",   "4_16", "5_16", "11_5", "1_21", "3_17", "12_4", "6_7",
        "7_18",  "5_19",  "10_17", "9_18", "8_4",  "1_24", "3_20", "4_20", "7_19", "2_6",
        "11_6",  "10_18", "5_22",  "12_5", "6_8",  "9_20", "1_28", "7_25", "3_24", "8_8",
    };
    // clang-format on
    return table;
}

void gameManage::levelMissionCount() {
    levelMission = levelMissionTable();
}

void gameManage::missionCheck(int levelStye) {
    if (gameOverDO || levelStye != missionType()) return;
    // An archer who has lost its last hit point cannot win any more: an opponent that falls
    // while the losing sequence runs does not count (a relive puts the archer back in play).
    control* archer = playerControl();
    if (firstCheckDO && archer && archer->gameOverDO) return;
    if (firstCheckDO) {
        --missionCount;
    } else {
        firstCheckDO = true;
    }
    if (missionCount > 0) return;
    gameOverDO = true;
    if (archer) archer->gameWin();
    engine().store().setInt(keys::levelComplete(level), 1);
    startRoutine("waitGameWinUI", waitGameWinUI());
}

}  // namespace sk
