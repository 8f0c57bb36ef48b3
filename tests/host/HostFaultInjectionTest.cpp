// Fault injection in the headless host: the n-th call, a named operation,
// refused suites; a failed call leaves its outputs and the host untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless/Host.h"
#include "headless/HostErrors.h"
#include "support/HostCalls.h"
#include "support/HostFixture.h"

namespace {

using document::Document;
using headless::HostCall;
using testing_support::HostTest;
using testing_support::kInjected;
using testing_support::Suites;

TEST_F(HostTest, TheNthFallibleCallFailsAndValueCallsAreNotCounted) {
    WithSuites([&](const Suites& s) {
        // Only fallible calls count toward n: CreateArray is call 1, Key and FloatRnd are value
        // calls and are skipped, so the first InsertEntry is call 2 and fails.
        host_.FailNthCall(2, kInjected);
        ArrayRef array = nullptr;
        EXPECT_EQ(s.array->CreateArray(&array), kNoErr);  // 1
        s.dictionary->Key("not counted");
        s.random->FloatRnd();
        EXPECT_EQ(s.array->InsertEntry(array, 0), kInjected);            // 2
        // The injected failure inserted nothing, so the array is still empty and index 1 is out of
        // range; inserting at 0 then succeeds.
        EXPECT_EQ(s.array->InsertEntry(array, 1), headless::kRangeErr);  // nothing was inserted
        EXPECT_EQ(s.array->InsertEntry(array, 0), kNoErr);
        EXPECT_EQ(s.array->Release(array), kNoErr);

        const std::vector<HostCall>& calls = host_.Calls();
        const auto failed =
            std::find_if(calls.begin(), calls.end(), [](const HostCall& c) { return c.injected; });
        EXPECT_NE(failed, calls.end());
        if (failed != calls.end()) {
            EXPECT_EQ(failed->op, "Array.InsertEntry");
            EXPECT_EQ(failed->result, kInjected);
        }
        // A position fault fires once: exactly one logged call carries the injected flag.
        EXPECT_EQ(
            std::count_if(calls.begin(), calls.end(), [](const HostCall& c) { return c.injected; }),
            1);
    });
    // Checked after WithSuites has released its suites: the array and every suite the body took
    // have been given back.
    EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
}

TEST_F(HostTest, ANamedOperationFailsEveryTime) {
    WithSuites([&](const Suites& s) {
        // A named fault fails every call to that operation, and each failure leaves array null;
        // other operations such as CreateDictionary still succeed.
        host_.FailOperation("Array.CreateArray", kInjected);
        for (int i = 0; i < 3; ++i) {
            ArrayRef array = nullptr;
            EXPECT_EQ(s.array->CreateArray(&array), kInjected);
            EXPECT_EQ(array, nullptr);
        }
        DictionaryRef dict = nullptr;
        EXPECT_EQ(s.dictionary->CreateDictionary(&dict), kNoErr);
        EXPECT_EQ(s.dictionary->Release(dict), kNoErr);
    });
    EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
}

TEST_F(HostTest, FaultsNamingNothingAreRejected) {
    // Rejected: a misspelt operation, a value call (Dictionary.Key), a fault code of kNoErr, a
    // position of 0, and suite names the host does not know; Basic.AcquireSuite is fallible and is
    // accepted.
    EXPECT_THROW(host_.FailOperation("Dictionary.SetArrayEntery", kInjected),
                 std::invalid_argument);
    EXPECT_THROW(host_.FailOperation("Dictionary.Key", kInjected), std::invalid_argument);
    EXPECT_THROW(host_.FailOperation("Array.CreateArray", kNoErr), std::invalid_argument);
    EXPECT_THROW(host_.FailNthCall(0, kInjected), std::invalid_argument);
    EXPECT_THROW(host_.RefuseAcquire("AI Path", kInjected), std::invalid_argument);
    EXPECT_THROW(host_.NullTable("Path"), std::invalid_argument);
    EXPECT_NO_THROW(host_.FailOperation("Basic.AcquireSuite", kInjected));
}

TEST_F(HostTest, RefusedAcquireAndReleaseAndNullTables) {
    // Three faults at once: acquiring the path suite is refused, releasing the array suite is
    // refused, and the dictionary suite is granted with a null table.
    host_.RefuseAcquire(kPathSuite, kInjected);
    host_.RefuseRelease(kArraySuite, kInjected);
    host_.NullTable(kDictionarySuite);
    Run(host_, [&](MessageData& message) {
        const BasicSuite* basic = message.basic;
        const void* sentinel = &message;
        // table starts at a sentinel so the test can see whether a refused acquire wrote to it.
        const void* table = sentinel;
        EXPECT_EQ(basic->AcquireSuite(kPathSuite, kPathSuiteVersion, &table), kInjected);
        EXPECT_EQ(table, sentinel);

        EXPECT_EQ(basic->AcquireSuite(kDictionarySuite, kDictionarySuiteVersion, &table), kNoErr);
        EXPECT_EQ(table, nullptr);  // granted, but nothing to hold or give back
        // A null table was never counted as held, so giving it back answers kSuiteNotHeldErr.
        EXPECT_EQ(basic->ReleaseSuite(kDictionarySuite, kDictionarySuiteVersion),
                  headless::kSuiteNotHeldErr);

        EXPECT_EQ(basic->AcquireSuite(kArraySuite, kArraySuiteVersion, &table), kNoErr);
        EXPECT_NE(table, nullptr);
        EXPECT_EQ(basic->ReleaseSuite(kArraySuite, kArraySuiteVersion), kInjected);
        // The refused release left the array suite held once; after ClearFaults the second release
        // succeeds and the count drops to zero.
        EXPECT_EQ(host_.Held().suites, (std::map<std::string, int>{{kArraySuite, 1}}));
        host_.ClearFaults();
        EXPECT_EQ(basic->ReleaseSuite(kArraySuite, kArraySuiteVersion), kNoErr);
        return kNoErr;
    });
    EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
}

TEST_F(HostTest, AFailedCallLeavesItsOutputsAndTheHostUntouched) {
    document_.art = {testing_support::Square(0, 0, 10, true)};
    // A copy taken before any call, compared byte for byte once the message is over.
    const Document before = document_;
    WithSuites([&](const Suites& s) {
        const ArtHandle art = Selected(s).at(0);
        const ArrayRef array = NewArray(s, {5.0f});
        DictionaryRef dict = nullptr;
        EXPECT_EQ(s.dictionary->CreateDictionary(&dict), kNoErr);
        const DictKey key = s.dictionary->Key("k");
        EXPECT_EQ(s.dictionary->SetArrayEntry(dict, key, NewArray(s, {1.0f})), kNoErr);
        // Snapshot of the holdings after setup (one array, one dictionary holding an array entry);
        // each case must leave Held() describing the same.
        const headless::Holdings held = host_.Held();

        // Each output starts as a sentinel that a failed call must not touch.
        void* sentinel = &dict;
        const struct {
            const char* op;
            std::function<bool()> failsCleanly;
        } cases[] = {
            {"Array.CreateArray",
             [&] {
                 // sentinel is &dict reinterpreted; it is only compared, never dereferenced.
                 auto out = static_cast<ArrayRef>(sentinel);
                 return s.array->CreateArray(&out) == kInjected && out == sentinel;
             }},
            {"Array.GetRealEntry",
             [&] {
                 float out = -1.0f;
                 return s.array->GetRealEntry(array, 0, &out) == kInjected && out == -1.0f;
             }},
            {"Array.SetRealEntry",
             [&] {
                 // The array holds 5.0 from NewArray; after the failed set, reading index 0 must
                 // still give 5.0, and that read is not failed, because the fault was used up or
                 // names another operation.
                 float out = 0.0f;
                 return s.array->SetRealEntry(array, 0, 9.0f) == kInjected &&
                        s.array->GetRealEntry(array, 0, &out) == kNoErr && out == 5.0f;
             }},
            {"Dictionary.CreateDictionary",
             [&] {
                 auto out = static_cast<DictionaryRef>(sentinel);
                 return s.dictionary->CreateDictionary(&out) == kInjected && out == sentinel;
             }},
            {"Dictionary.GetArrayEntry",
             [&] {
                 auto out = static_cast<ArrayRef>(sentinel);
                 return s.dictionary->GetArrayEntry(dict, key, &out) == kInjected &&
                        out == sentinel;
             }},
            {"Dictionary.Release",
             [&] {
                 // A failed Release must keep the dictionary alive, with key still known in it.
                 return s.dictionary->Release(dict) == kInjected &&
                        s.dictionary->IsKnown(dict, key);
             }},
            {"MdMemory.NewHandle",
             [&] {
                 auto out = static_cast<HostHandle>(sentinel);
                 return s.memory->NewHandle(4, &out) == kInjected && out == sentinel;
             }},
            {"Basic.AllocateBlock",
             [&] {
                 void* out = sentinel;
                 return s.basic->AllocateBlock(4, &out) == kInjected && out == sentinel;
             }},
            {"MatchingArt.GetMatchingArt",
             [&] {
                 MatchingArtSpec spec{kPathArt, kArtSelected, kArtSelected};
                 auto out = static_cast<ArtHandle**>(sentinel);
                 int32_t count = -1;
                 // Both outputs, the handle list and the count, must keep their starting values.
                 return s.matching->GetMatchingArt(&spec, 1, &out, &count) == kInjected &&
                        out == sentinel && count == -1;
             }},
            {"Path.GetPathSegmentCount",
             [&] {
                 int16_t out = -1;
                 return s.path->GetPathSegmentCount(art, &out) == kInjected && out == -1;
             }},
            {"Path.SetPathSegments",
             [&] {
                 const PathSegment segment{};
                 // A write call has no output to check here; the memcmp after WithSuites shows the
                 // art's segments and style kept their values.
                 return s.path->SetPathSegments(art, 0, 1, &segment) == kInjected;
             }},
            {"PathStyle.SetPathStyle",
             [&] {
                 const PathStyle style{};
                 return s.style->SetPathStyle(art, &style) == kInjected;
             }},
            {"Art.GetArtType",
             [&] {
                 int16_t out = -1;
                 return s.art->GetArtType(art, &out) == kInjected && out == -1;
             }},
        };
        for (const auto& c : cases) {
            // Each case runs twice, FailNthCall(1) failing the next fallible call and
            // FailOperation failing it by name; ClearFaults between the runs keeps one run's fault
            // from reaching the other run or the next case.
            host_.FailNthCall(1, kInjected);
            EXPECT_TRUE(c.failsCleanly()) << c.op << " by position";
            host_.ClearFaults();
            host_.FailOperation(c.op, kInjected);
            EXPECT_TRUE(c.failsCleanly()) << c.op << " by name";
            host_.ClearFaults();
            // Equal Describe() texts show that neither failure took or gave back anything.
            EXPECT_EQ(host_.Held().Describe(), held.Describe()) << c.op;
        }
        // The setup's dictionary and array are released here, so that Held() can be empty once the
        // message ends.
        EXPECT_EQ(s.dictionary->Release(dict), kNoErr);
        EXPECT_EQ(s.array->Release(array), kNoErr);
    });
    EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
    // The segments are compared as raw bytes over the count in before, so any write from a failed
    // SetPathSegments at index 0 would show here.
    EXPECT_EQ(std::memcmp(before.art[0].segments.data(), document_.art[0].segments.data(),
                          before.art[0].segments.size() * sizeof(PathSegment)),
              0);
    EXPECT_EQ(std::memcmp(&before.art[0].style, &document_.art[0].style, sizeof(PathStyle)), 0);
}

}  // namespace
