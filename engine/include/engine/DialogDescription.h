// The filter's parameters dialog as the plug-in shows it: each field's label,
// kind, limits and value, read from the host's dialog manager after the
// plug-in set the dialog up, so a front end can offer the same fields.
#pragma once

#include <string>
#include <vector>

#include "engine/FilterRun.h"

namespace engine {

struct DialogField {
    std::string param;  // "moveRange", "grayMin", "grayMax", "randomFill"
    std::string label;  // the template's text: the field's label item, or the check box's own
    bool checkbox = false;
    float minimum = 0.0f;  // edit fields: as the plug-in set them
    float maximum = 0.0f;
    float value = 0.0f;
    bool checked = false;
    bool enabled = true;
};

struct DialogDescription {
    std::string title;                // the dialog's caption
    std::vector<DialogField> fields;  // in the template's order
};

// Starts the plug-in in a fresh host, sends "AI Filter"/"AI Get Parameters"
// with a script that only closes the window (Cancel), and reads the dialog
// as it opened. Throws JobError when the plug-in showed no dialog or failed.
DialogDescription DescribeDialog(const LoadedPlugin& plugin);

}  // namespace engine
