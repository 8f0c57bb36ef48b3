/*
 * Scripts the parameters dialog: types the move range and gray limits, sets the random-fill check
 * box when randomFill is nonzero, and clicks OK last so the values are in place.
 */
#include "engine/ParametersScript.h"

#include "resources/ResourceIds.h"

namespace engine {

std::vector<headless::DialogAction> ParametersDialogScript(const JitterParams& params) {
    using headless::DialogAction;
    return {DialogAction::Type(kMoveRangeItem, params.moveRange),
            DialogAction::Type(kGrayMinItem, params.grayMin),
            DialogAction::Type(kGrayMaxItem, params.grayMax),
            DialogAction::SetCheck(kRandomFillItem, params.randomFill != 0),
            DialogAction::Click(kOKItem)};
}

}  // namespace engine
