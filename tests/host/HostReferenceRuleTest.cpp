// The reference rule of the headless host: an array is its creator's until a
// dictionary takes it, and goes with the dictionary.
#include <gtest/gtest.h>

#include "headless/Host.h"
#include "headless/HostErrors.h"
#include "support/HostCalls.h"
#include "support/HostFixture.h"

namespace {

using testing_support::HostTest;
using testing_support::kInjected;
using testing_support::Suites;

// The creator's own release frees the array: Held().arrays counts arrays the plug-in still owes
// back, so it drops from 1 to 0, and a second release of the same ref is refused as an unknown
// array.
TEST_F(HostTest, AnArrayIsItsCreatorsUntilStored) {
    WithSuites([&](const Suites& s) {
        const ArrayRef array = NewArray(s, {1.0f});
        EXPECT_EQ(host_.Held().arrays, 1);
        EXPECT_EQ(s.array->Release(array), kNoErr);
        EXPECT_EQ(host_.Held().arrays, 0);
        EXPECT_EQ(s.array->Release(array), headless::kBadArrayErr);
    });
    EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
}

// Storing hands the array over: after SetArrayEntry the plug-in's array count is 0, while the
// description still shows the one dictionary and, inside it, the array it now carries.
TEST_F(HostTest, AStoredArrayIsTheDictionarysAndGoesWithIt) {
    WithSuites([&](const Suites& s) {
        DictionaryRef dict = nullptr;
        EXPECT_EQ(s.dictionary->CreateDictionary(&dict), kNoErr);
        const DictKey key = s.dictionary->Key("1.0_2.0");
        const ArrayRef array = NewArray(s, {3.0f, 4.0f});
        EXPECT_EQ(s.dictionary->SetArrayEntry(dict, key, array), kNoErr);
        EXPECT_EQ(host_.Held().arrays, 0) << host_.Held().Describe();
        // rfind starting at position 0 works as a prefix test: it returns 0 only when the
        // description begins with this text.
        EXPECT_EQ(host_.Held().Describe().rfind("1 dictionary, AI Array Suite x1, ", 0), 0u)
            << host_.Held().Describe();

        // Fetched, it is the same array and still the dictionary's.
        ArrayRef fetched = nullptr;
        EXPECT_EQ(s.dictionary->GetArrayEntry(dict, key, &fetched), kNoErr);
        EXPECT_EQ(fetched, array);
        float value = 0.0f;
        EXPECT_EQ(s.array->GetRealEntry(fetched, 1, &value), kNoErr);
        EXPECT_EQ(value, 4.0f);
        // Fetching only lends the array, so the plug-in cannot release it: the dictionary is still
        // its owner.
        EXPECT_EQ(s.array->Release(fetched), headless::kNotOwnerErr);
        // Nor can it be handed over a second time, here or elsewhere.
        DictionaryRef other = nullptr;
        EXPECT_EQ(s.dictionary->CreateDictionary(&other), kNoErr);
        // Every second store is refused, whether into another dictionary, under another key, or
        // into the same entry again, so an array has at most one owning entry; the refused store
        // into other leaves it without that key.
        EXPECT_EQ(s.dictionary->SetArrayEntry(other, key, array), headless::kNotOwnerErr);
        EXPECT_EQ(s.dictionary->SetArrayEntry(dict, s.dictionary->Key("x"), array),
                  headless::kNotOwnerErr);
        EXPECT_EQ(s.dictionary->SetArrayEntry(dict, key, array), headless::kNotOwnerErr);
        EXPECT_FALSE(s.dictionary->IsKnown(other, key));

        EXPECT_EQ(s.dictionary->Release(dict), kNoErr);
        // Releasing the dictionary frees the array it held, so the old ref now reads as an unknown
        // array.
        EXPECT_EQ(s.array->GetRealEntry(array, 0, &value), headless::kBadArrayErr);
        EXPECT_EQ(s.dictionary->Release(other), kNoErr);
    });
    EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
    // Two keys were made, "1.0_2.0" and "x"; they outlive both dictionaries and never count in
    // Held().
    EXPECT_EQ(host_.KeyCount(), 2);  // keys are the host's, not held
}

TEST_F(HostTest, ReplacingAnEntryFreesTheArrayItHeld) {
    WithSuites([&](const Suites& s) {
        DictionaryRef dict = nullptr;
        EXPECT_EQ(s.dictionary->CreateDictionary(&dict), kNoErr);
        const DictKey key = s.dictionary->Key("k");
        const ArrayRef first = NewArray(s, {1.0f});
        const ArrayRef second = NewArray(s, {2.0f});
        EXPECT_EQ(s.dictionary->SetArrayEntry(dict, key, first), kNoErr);
        // Storing second under the same key frees first at once, so first reads as unknown, and
        // releasing dict alone leaves Held() empty.
        EXPECT_EQ(s.dictionary->SetArrayEntry(dict, key, second), kNoErr);
        float value = 0.0f;
        EXPECT_EQ(s.array->GetRealEntry(first, 0, &value), headless::kBadArrayErr);
        ArrayRef fetched = nullptr;
        EXPECT_EQ(s.dictionary->GetArrayEntry(dict, key, &fetched), kNoErr);
        EXPECT_EQ(fetched, second);
        EXPECT_EQ(s.dictionary->Release(dict), kNoErr);
    });
    EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
}

// Two ways to fail the same store: an error injected on the named operation, or a key the host
// never made.
TEST_F(HostTest, AFailedStoreLeavesTheArrayWithItsCaller) {
    const struct {
        const char* name;
        bool inject;  // otherwise the store fails on a key the host never made
    } cases[] = {{"injected", true}, {"bad key", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WithSuites([&](const Suites& s) {
            DictionaryRef dict = nullptr;
            EXPECT_EQ(s.dictionary->CreateDictionary(&dict), kNoErr);
            const ArrayRef array = NewArray(s, {1.0f});
            DictKey key = s.dictionary->Key("k");
            if (c.inject)
                host_.FailOperation("Dictionary.SetArrayEntry", kInjected);
            else
                key = reinterpret_cast<DictKey>(&dict);
            EXPECT_NE(s.dictionary->SetArrayEntry(dict, key, array), kNoErr);
            // A failed store adds no entry and the array stays counted as the plug-in's, so it
            // must still be released by its caller below.
            EXPECT_FALSE(s.dictionary->IsKnown(dict, key));
            EXPECT_EQ(host_.Held().arrays, 1);
            EXPECT_EQ(s.dictionary->Release(dict), kNoErr);
            EXPECT_EQ(s.array->Release(array), kNoErr);  // still the caller's to give back
        });
        // Checked after each case, so any leak is reported under the case name set by
        // SCOPED_TRACE.
        EXPECT_TRUE(host_.Held().Empty()) << host_.Held().Describe();
    }
}

}  // namespace
