// The dialog a front end offers: the plug-in's own fields, labels from its
// template, limits and values as its dialog code sets them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "document/InputError.h"
#include "engine/DialogDescription.h"
#include "engine/Failure.h"
#include "engine/Job.h"
#include "engine/JobError.h"
#include "support/EnginePlugin.h"

namespace {

// Compares the described fields in order against the table below, so a field that moves in the
// description fails here even if its values are right. Checkboxes are checked only for their
// state, and number fields only for their limits and value.
TEST(DialogDescription, GivesEachFieldWithItsLabelLimitsAndDefault) {
    // One row per expected field: minimum, maximum and value matter only for number fields, and
    // checked matters only for checkboxes.
    struct Expected {
        const char* param;
        const char* label;
        bool checkbox;
        float minimum, maximum, value;
        bool checked;
    };
    const Expected expected[] = {
        {"moveRange", "move range", false, 0.0f, 1000.0f, 6.0f, false},
        {"randomFill", "random fill color", true, 0.0f, 0.0f, 0.0f, true},
        {"grayMin", "gray min.", false, 0.0f, 100.0f, 5.0f, false},
        {"grayMax", "gray max.", false, 0.0f, 100.0f, 95.0f, false},
    };
    const engine::DialogDescription dialog =
        engine::DescribeDialog(testing_support::EnginePlugin());
    EXPECT_EQ(dialog.title, "Pelvaro");
    // A fatal check, so the loop below never indexes past the end of fields when the counts
    // differ.
    ASSERT_EQ(dialog.fields.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const engine::DialogField& field = dialog.fields[i];
        const Expected& want = expected[i];
        // Tags every failure inside this iteration with the parameter's name.
        SCOPED_TRACE(want.param);
        EXPECT_EQ(field.param, want.param);
        EXPECT_EQ(field.label, want.label);
        EXPECT_EQ(field.checkbox, want.checkbox);
        EXPECT_TRUE(field.enabled);
        if (want.checkbox) {
            EXPECT_EQ(field.checked, want.checked);
        } else {
            EXPECT_EQ(field.minimum, want.minimum);
            EXPECT_EQ(field.maximum, want.maximum);
            EXPECT_EQ(field.value, want.value);
        }
    }
}

TEST(DialogDescription, LeavesNothingHeldAndARunAfterItIsUnchanged) {
    // Describing cancels the dialog: the parameters a run then uses are the
    // ones it types, not anything left from describing.
    const std::string text = R"({"art": [{"segments": [{"p": [0, 0]}, {"p": [10, 0]}]}]})";
    // Both runs use the same seed, so only the describe call between them could make their outputs
    // differ.
    engine::FilterOptions options;
    options.seed = 5;
    const engine::JobResult before =
        engine::RunJob(text, "a.json", {}, {}, {}, testing_support::EnginePlugin(), options);
    (void)engine::DescribeDialog(testing_support::EnginePlugin());
    const engine::JobResult after =
        engine::RunJob(text, "a.json", {}, {}, {}, testing_support::EnginePlugin(), options);
    EXPECT_EQ(after.output, before.output);
    EXPECT_TRUE(after.report.held.empty()) << after.report.held;
}

TEST(Failure, TellsBadInputFromAFailedJob) {
    // Throws its argument by value, keeping its concrete type, and asks CurrentFailure about it
    // from inside the catch, while that exception is still the one being handled.
    const auto failure = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return engine::CurrentFailure();
        }
    };
    const engine::Failure input = failure(document::InputError("in.json:1:2: bad"));
    EXPECT_EQ(input.message, "in.json:1:2: bad");
    EXPECT_TRUE(input.badInput);
    const engine::Failure job = failure(engine::JobError("the plug-in answered 'STOP'"));
    EXPECT_FALSE(job.badInput);
    // Any other exception keeps its message but gains the "internal error: " prefix.
    EXPECT_EQ(failure(std::runtime_error("x")).message, "internal error: x");
}

}  // namespace
