// The plug-in's resources as Windows itself reads them: the 32-bit shipped
// module and the module of this build, each opened as a data file, through
// FindResourceEx/LoadResource, LoadString and GetFileVersionInfo/VerQueryValue.
// Windows builds only (the Win64 test build, under wine64).
#if defined(_WIN32)

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "headless/PluginResources.h"
#include "winres/DialogTemplate.h"
#include "winres/ModuleResources.h"
#include "winres/ResFile.h"
#include "winres/StringTable.h"
#include "winres/VersionInfo.h"

using namespace winres;

namespace {

// Checks that the plug-in's resources, as the Windows loader reads them from a module opened as a
// data file, equal the compiled resource file byte for byte and decode to the expected
// declaration, strings, dialog and version information. Each parameterized test runs once per
// entry of kModules: SetUp fails the test when the module is missing and otherwise opens it into
// module_, which every test body then queries. Compiled() loads the resource file once for all
// tests, and AllResources() gives the type, name and language under which each resource must be
// found. A separate suite checks that a missing path is reported in the error.
struct Module {
    const char* what;
    const char* path;
};

// gtest prints the parameter through this in failure messages and test listings, so a failing case
// shows the module's description rather than raw bytes.
void PrintTo(const Module& module, std::ostream* out) { *out << module.what; }

// The shipped DLL is built by `make dll` (the win32 preset) before this suite runs.
const Module kModules[] = {
    {"shipped 32-bit", PELVARO_SHIPPED_DLL},
    {"Win64 test build", PELVARO_MODULE_PATH},
};

class WindowsResources : public testing::TestWithParam<Module> {
protected:
    void SetUp() override {
        // GTEST_FAIL is a fatal failure that returns from SetUp, and gtest then skips the test
        // body, so no test ever calls into a null module_.
        if (!std::filesystem::exists(GetParam().path)) {
            GTEST_FAIL() << GetParam().path << " does not exist; build it first ("
                         << "`make dll` for dist/Pelvaro.aip)";
        }
        // Throws std::runtime_error naming the path when the file cannot be opened, as the errors
        // suite below checks.
        module_ = ModuleResources::OpenDataFile(GetParam().path);
    }

    std::shared_ptr<const ModuleResources> module_;
};

const ResourceSet& Compiled() {
    // A function-local static, so the file is read on the first call and then shared by both
    // parameter instances and every test.
    static const ResourceSet set = LoadResFile(PELVARO_RES_FILE);
    return set;
}

// For string resources, name is the block number from StringBlockId, not the id of a single
// string.
struct Resource {
    ResourceId type;
    uint16_t name;
    uint16_t language;
};

// Every resource of the script, where the loader must find it.
const std::vector<Resource>& AllResources() {
    static const std::vector<Resource> all = {
        {ResourceId(kPiplType), 16000, kLangEnglishUK},
        {kDialogType, 16000, kLangEnglishUK},
        {kStringType, StringBlockId(16000), kLangEnglishUK},
        {kVersionType, 1, kLangEnglishUS},
        {kManifestType, 2, kLangEnglishUS},
    };
    return all;
}

TEST_P(WindowsResources, LoaderFindsEveryResourceOfTheScriptByteForByte) {
    // ASSERT_* inside the loop returns from the whole test, so resources after the first missing
    // one are not checked.
    for (const Resource& r : AllResources()) {
        // Names the resource in every failure raised inside this iteration.
        SCOPED_TRACE(DescribeResource(r.type, r.name));
        // Looks up the same type, name and language in the compiled file, so each expectation
        // comes from the build output and not from literals.
        const ResourceEntry* compiled = Compiled().FindEntry(r.type, r.name, r.language);
        ASSERT_NE(compiled, nullptr) << "not in " << PELVARO_RES_FILE;
        const auto loaded = module_->Find(r.type, r.name, r.language);
        ASSERT_TRUE(loaded.has_value()) << "FindResourceEx finds nothing in " << GetParam().path;
        EXPECT_EQ(*loaded, compiled->bytes);
    }
    // In another language the loader finds nothing.
    EXPECT_FALSE(module_->Find(ResourceId(kPiplType), 16000, kLangEnglishUS).has_value());
}

TEST_P(WindowsResources, DeclarationReadThroughTheLoaderIsAccepted) {
    // The declaration is parsed from the PiPL as the loader returns it, not from the resource
    // file.
    const Declaration declaration = headless::CheckPluginDeclaration(*module_);
    EXPECT_EQ(declaration.kind, "SPEA");
    EXPECT_EQ(declaration.interfaceVersion, 2);
    EXPECT_EQ(declaration.entryPoint, "PluginMain");
    EXPECT_EQ(declaration.name, "Pelvaro");
}

TEST_P(WindowsResources, LoadStringGivesTheStringList) {
    EXPECT_EQ(module_->StringById(16000), "<First Mac index is 1>");
    EXPECT_EQ(module_->StringById(16001), "tovi plug-ins");
    EXPECT_EQ(module_->StringById(16002), "Pelvaro");
    // Only three strings exist from 16000, so the next id finds nothing.
    EXPECT_EQ(module_->StringById(16003), std::nullopt);
}

TEST_P(WindowsResources, DialogTemplateReadThroughTheLoader) {
    const auto dialog = FindDialog(*module_, 16000, kLangEnglishUK);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->caption, "Pelvaro");
    ASSERT_EQ(dialog->items.size(), 9u);
    // Item ids in the order they are stored in the template; it is not sorted, so a reordering of
    // controls shows up here.
    const std::vector<uint16_t> order = {1, 2, 3, 6, 7, 4, 8, 5, 9};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(dialog->items[i].id, order[i]);
}

TEST_P(WindowsResources, VersionApiReportsTheVersionInformation) {
    // Reads the file by its path through the version API, independently of module_.
    const FileVersionInfo version(GetParam().path);
    const auto fixed = version.Fixed();
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->signature, kFixedFileInfoSignature);
    EXPECT_EQ(fixed->FileVersion(), (std::array<uint16_t, 4>{0, 1, 0, 2}));
    EXPECT_EQ(fixed->ProductVersion(), (std::array<uint16_t, 4>{0, 1, 0, 2}));
    EXPECT_EQ(fixed->fileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->fileFlags, 0u);
    EXPECT_EQ(fixed->fileOS, 4u);
    EXPECT_EQ(fixed->fileType, 2u);
    EXPECT_EQ(fixed->fileSubtype, 0u);

    EXPECT_EQ(version.Translations(), (std::vector<Translation>{{0x0409, 0x04E4}}));

    const std::pair<const char*, const char*> fixedValues[] = {
        {"FileVersion", "0.1b"},
        {"InternalName", "Pelvaro"},
        {"OriginalFilename", "Pelvaro.aip"},
        {"ProductName", "Pelvaro"},
        {"ProductVersion", "0.1b"},
    };
    // The block key is the single translation above written as eight hex digits: language 0409
    // followed by code page 04E4.
    for (const auto& [name, value] : fixedValues) EXPECT_EQ(version.Value("040904E4", name), value);
    // These values are checked only for being present and non-empty, not for their wording.
    for (const char* name : {"CompanyName", "FileDescription", "LegalCopyright"}) {
        const auto value = version.Value("040904E4", name);
        ASSERT_TRUE(value.has_value()) << name;
        EXPECT_FALSE(value->empty()) << name;
    }
    EXPECT_EQ(version.Value("040904E4", "Comments"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Modules, WindowsResources, testing::ValuesIn(kModules),
                         [](const testing::TestParamInfo<Module>& param) {
                             // Index 0 is the first entry of kModules, the shipped module.
                             return param.index == 0 ? "Shipped32" : "Win64";
                         });

TEST(WindowsResourcesErrors, MissingFileIsNamed) {
    try {
        // If no exception is thrown, control reaches FAIL() and the test fails.
        ModuleResources::OpenDataFile("Z:\\nonexistent\\Pelvaro.aip");
        FAIL() << "opened a file that does not exist";
    } catch (const std::runtime_error& error) {
        // The message must contain the full path, so a failure names the missing file.
        EXPECT_NE(std::string(error.what()).find("Z:\\nonexistent\\Pelvaro.aip"), std::string::npos)
            << error.what();
    }
    EXPECT_THROW(FileVersionInfo("Z:\\nonexistent\\Pelvaro.aip"), std::runtime_error);
}

}  // namespace

#endif  // _WIN32
