/*
 * Maps a stored list index back to an action; any index outside kFindActionTexts, such as -1 or 4,
 * gives FindNext.
 */
#include "dialogs/FindRequest.h"

FindAction FindActionAt(int index) {
    return index >= 0 && index < static_cast<int>(kFindActionTexts.size()) ? static_cast<FindAction>(index)
                                                                           : FindAction::FindNext;
}
