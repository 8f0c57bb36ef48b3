// "AI Get Parameters": the parameters record and the modal dialog, run from
// the compiled dialog template and played by a script of user actions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "headless/HostErrors.h"
#include "support/Parameters.h"
#include "support/PluginFixture.h"
#include "support/PluginUnderTest.h"

// Records compare and print field by field; found by lookup in the global namespace.
static bool operator==(const JitterParams& a, const JitterParams& b) {
    // Equality uses float == on every field, so a clamped or swapped value must land exactly on
    // the expected number for a case to pass.
    return a.moveRange == b.moveRange && a.grayMin == b.grayMin && a.grayMax == b.grayMax &&
           a.randomFill == b.randomFill;
}

// Gives gtest a readable form of a record, so a failed EXPECT_EQ on Parameters shows all four
// fields in the order the cases write them.
static std::ostream& operator<<(std::ostream& out, const JitterParams& p) {
    return out << "{" << p.moveRange << ", " << p.grayMin << ", " << p.grayMax << ", "
               << p.randomFill << "}";
}

namespace {

using headless::DialogAction;
using headless::DialogItemState;
using headless::DialogRun;
using document::Document;
using testing_support::Parameters;
using testing_support::PluginUnderTest;
using testing_support::SetParameters;

// Item ids of the dialog template: OK and Cancel are 1 and 2, the range edit 6, the fill check box
// 7 and the gray edits 8 and 9; the first test checks them against the template's own item list.
constexpr int32_t kOK = 1, kCancel = 2, kRange = 6, kFill = 7, kGrayMin = 8, kGrayMax = 9;

class ParamsDialog : public testing_support::PluginFixture {
protected:
    // Each test begins with the plug-in started up; if startup fails, the test stops here.
    void SetUp() override { ASSERT_EQ(host_.Startup(plugin_.entry()), kNoErr); }
    void TearDown() override {
        // Any problem the host logged during the test fails it; front() is streamed only when the
        // check fails, that is, when the list is not empty.
        EXPECT_TRUE(host_.Problems().empty()) << host_.Problems().front();
        PluginFixture::TearDown();
    }

    // Sends "AI Get Parameters" with the user doing actions in the dialog.
    HostErr Edit(std::vector<DialogAction> actions) {
        // The script must be queued before the message is sent, because the dialog plays it while
        // FilterGetParameters is running.
        host_.ScriptDialog(std::move(actions));
        return host_.FilterGetParameters(plugin_.entry());
    }

    // Valid only after Edit has opened a dialog; it is a reference into the host's list of runs,
    // which later Edits add to.
    const DialogRun& LastRun() const { return host_.Dialogs().back(); }
};

TEST_F(ParamsDialog, FirstUseOpensWithTheDefaults) {
    // Closing the window counts as cancelling, so the message returns kStopErr, but on first use
    // the record is still created with the defaults.
    EXPECT_EQ(Edit({DialogAction::CloseWindow()}), kStopErr);
    ASSERT_TRUE(host_.HasParameters());
    EXPECT_EQ(Parameters(host_), kDefaultJitterParams);  // made, and kept on cancel

    const DialogRun& run = LastRun();
    EXPECT_EQ(run.dialogId, 16000);
    EXPECT_EQ(run.name, "Pelvaro");
    EXPECT_EQ(run.caption, "Pelvaro");
    const DialogItemState* range = run.Opened(kRange);
    ASSERT_NE(range, nullptr);
    // The range field opens at the default 6 in points, limited to 0..1000, with focus and its
    // text selected so that typing replaces it.
    EXPECT_EQ(range->value, 6.0f);
    EXPECT_EQ(range->units, kADMPointUnits);
    EXPECT_EQ(range->minimum, 0.0f);
    EXPECT_EQ(range->maximum, 1000.0f);
    EXPECT_TRUE(range->active);
    EXPECT_TRUE(range->textSelected);
    // The gray pair opens at 5% and 95%, limited to 0..100, and enabled because the default record
    // has fill on; neither field has focus.
    for (const auto& [id, value] : {std::pair{kGrayMin, 5.0f}, std::pair{kGrayMax, 95.0f}}) {
        const DialogItemState* gray = run.Opened(id);
        ASSERT_NE(gray, nullptr);
        EXPECT_EQ(gray->value, value) << id;
        EXPECT_EQ(gray->units, kADMPercentUnits);
        EXPECT_EQ(gray->minimum, 0.0f);
        EXPECT_EQ(gray->maximum, 100.0f);
        EXPECT_TRUE(gray->enabled);
        EXPECT_FALSE(gray->active);
    }
    // Fill is on by default; the check box and OK both carry notify procs.
    EXPECT_TRUE(run.Opened(kFill)->checked);
    EXPECT_TRUE(run.Opened(kFill)->hasNotifyProc);
    EXPECT_TRUE(run.Opened(kOK)->hasNotifyProc);

    // The items are the template's, in its order, with the kinds it gives.
    std::vector<std::pair<int32_t, winres::ControlKind>> kinds;
    // Items are recorded in the order they were opened, so the static texts 4 and 5 appear between
    // the edits; the expected list follows the template, not id order.
    for (const DialogItemState& item : run.opened) kinds.emplace_back(item.id, item.kind);
    using K = winres::ControlKind;
    EXPECT_EQ(kinds, (std::vector<std::pair<int32_t, K>>{{1, K::DefaultPushButton},
                                                         {2, K::PushButton},
                                                         {3, K::StaticText},
                                                         {6, K::EditText},
                                                         {7, K::CheckBox},
                                                         {4, K::StaticText},
                                                         {8, K::EditText},
                                                         {5, K::StaticText},
                                                         {9, K::EditText}}));
}

TEST_F(ParamsDialog, TheCheckBoxEnablesAndDisablesTheGrayFields) {
    const struct {
        int32_t storedFill;
        int toggles;
        bool enabled;
    } cases[] = {
        {0, 0, false},
        {0, 1, true},
        {0, 2, false},
        {1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("fill " + std::to_string(c.storedFill) + ", " + std::to_string(c.toggles) +
                     " clicks");
        // The stored fill sets the gray fields' state on opening, and each toggle flips it. For
        // example, fill 0 with two clicks ends disabled, and fill 1 with one click ends disabled.
        SetParameters(host_, {6.0f, 5.0f, 95.0f, c.storedFill});
        std::vector<DialogAction> actions(static_cast<std::size_t>(c.toggles),
                                          DialogAction::Toggle(kFill));
        // Cancel is appended to each script; Closed still records the items as they were when the
        // dialog ended, so cancelling hides no toggle.
        actions.push_back(DialogAction::Click(kCancel));
        EXPECT_EQ(Edit(actions), kStopErr);
        const DialogRun& run = LastRun();
        // The opened state depends only on the stored fill; the closed state also reflects the
        // toggles.
        EXPECT_EQ(run.Opened(kGrayMin)->enabled, c.storedFill != 0);
        EXPECT_EQ(run.Opened(kGrayMax)->enabled, c.storedFill != 0);
        EXPECT_EQ(run.Closed(kGrayMin)->enabled, c.enabled);
        EXPECT_EQ(run.Closed(kGrayMax)->enabled, c.enabled);
    }
}

TEST_F(ParamsDialog, OKStoresTheFieldsWithTheGrayRangeInOrder) {
    const struct {
        const char* name;
        JitterParams stored;
        std::vector<DialogAction> actions;
        JitterParams expected;
        std::size_t refusals = 0;
    } cases[] = {
        {"as shown", kDefaultJitterParams, {}, kDefaultJitterParams},
        {"minimum above maximum",
         kDefaultJitterParams,
         {DialogAction::Type(kGrayMin, 80.0f), DialogAction::Type(kGrayMax, 20.0f)},
         {6.0f, 20.0f, 80.0f, 1}},
        {"fill off keeps both grays",
         kDefaultJitterParams,
         {DialogAction::Type(kGrayMin, 30.0f), DialogAction::Type(kGrayMax, 60.0f),
          DialogAction::Toggle(kFill)},
         {6.0f, 30.0f, 60.0f, 0}},
        {"a stored pair out of order", {2.0f, 80.0f, 20.0f, 1}, {}, {2.0f, 20.0f, 80.0f, 1}},
        {"typed values are clamped",
         kDefaultJitterParams,
         {DialogAction::Type(kRange, 1500.0f), DialogAction::Type(kGrayMin, -5.0f),
          DialogAction::Type(kGrayMax, 250.0f)},
         {1000.0f, 0.0f, 100.0f, 1}},
        {"a disabled field takes no typing",
         {6.0f, 5.0f, 95.0f, 0},
         {DialogAction::Type(kGrayMin, 50.0f)},
         {6.0f, 5.0f, 95.0f, 0},
         1},
    };
    // Worked cases: typing 80 then 20 stores the pair swapped as 20 and 80; a stored pair of 80
    // and 20, shown untouched, is swapped on OK as well; typing 1500, -5 and 250 is clamped to the
    // field limits 1000, 0 and 100; with fill turned off, both typed grays are still stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetParameters(host_, c.stored);
        std::vector<DialogAction> actions = c.actions;
        // OK is always the last action, so each case returns kNoErr and writes the record; the
        // run's result is the id of the closing button.
        actions.push_back(DialogAction::Click(kOK));
        EXPECT_EQ(Edit(actions), kNoErr);
        EXPECT_EQ(LastRun().result, kOK);
        EXPECT_EQ(Parameters(host_), c.expected);
        // Only the last case expects a refusal: its stored fill of 0 leaves the gray minimum
        // disabled, so the host turns down the typing and the stored 5 stays.
        EXPECT_EQ(LastRun().refusals.size(), c.refusals);
    }
}

TEST_F(ParamsDialog, AnyOtherWayOutRestoresTheRecordAndStops) {
    const JitterParams stored{12.0f, 80.0f, 20.0f, 0};  // a minimum above the maximum opens so
    // The edits change range, fill and the minimum, so a record left as the dialog closed it would
    // differ from the stored one in three fields.
    const std::vector<DialogAction> edits = {DialogAction::Type(kRange, 3.0f),
                                             DialogAction::Toggle(kFill),
                                             DialogAction::Type(kGrayMin, 10.0f)};
    const struct {
        const char* name;
        std::vector<DialogAction> close;
    } cases[] = {
        {"Cancel", {DialogAction::Click(kCancel)}},
        {"closing the window", {DialogAction::CloseWindow()}},
        {"the script ends with the dialog open", {}},
    };
    // In the third case the script runs out with the dialog still open, and the host ends it as a
    // cancel, so all three cases expect result kCancel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetParameters(host_, stored);
        std::vector<DialogAction> actions = edits;
        actions.insert(actions.end(), c.close.begin(), c.close.end());
        EXPECT_EQ(Edit(actions), kStopErr);
        // The stored record comes back unchanged, including its unordered gray pair; the pair is
        // put in order only when OK is pressed.
        EXPECT_EQ(Parameters(host_), stored);
        const DialogRun& run = LastRun();
        EXPECT_EQ(run.result, kCancel);
        // The fields open showing the pair exactly as stored, 80 above 20, with no swap on
        // opening.
        EXPECT_EQ(run.Opened(kGrayMin)->value, 80.0f);
        EXPECT_EQ(run.Opened(kGrayMax)->value, 20.0f);
        EXPECT_EQ(run.Closed(kGrayMin)->value, 10.0f);  // the dialog had the edits
        // The typing into the gray minimum is accepted because the toggle before it enabled the
        // field; the stored fill was 0.
        EXPECT_TRUE(run.refusals.empty()) << run.refusals.front();
    }
}

TEST_F(ParamsDialog, TheHandleMadeOnFirstUseIsTheOneTheRunReads) {
    // No record has been set yet, so this Get Parameters creates the handle. It then sets range 0,
    // turns fill off and accepts with OK.
    host_.ScriptDialog(
        {DialogAction::Type(kRange, 0.0f), DialogAction::Toggle(kFill), DialogAction::Click(kOK)});
    ASSERT_EQ(host_.FilterGetParameters(plugin_.entry()), kNoErr);
    document_.art = {testing_support::Square(0, 0, 10, true)};
    const Document before = document_;
    // The call log is cleared so the check below sees only the calls made by FilterGo.
    host_.ClearCalls();
    ASSERT_EQ(host_.FilterGo(plugin_.entry()), kNoErr);
    // Range 0 and fill off: the run changed nothing and drew nothing.
    EXPECT_EQ(document_.art[0].style.fillColor[0], before.art[0].style.fillColor[0]);
    // Both checks rely on the run seeing range 0 and fill off, values that exist only in the
    // handle written by the dialog.
    for (const auto& call : host_.Calls()) EXPECT_NE(call.op, "Random.FloatRnd");
}

}  // namespace
