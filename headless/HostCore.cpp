/*
 * Implements the inside of a headless host: process-wide token counters, and HostCore's memory,
 * art lookup, fault injection, plug-in loading and holdings count. Blocks and handles live in
 * per-kind object tables keyed by the value the plug-in sees, and freed memory goes into the
 * quarantine instead of straight back to the allocator. Art handles map to document indexes
 * through artTokens_, and a lookup can report progress. Resources() gates every message: a refusal
 * recorded by LoadPlugin is thrown again until a sound plug-in is loaded. gCurrentHost, set by
 * CurrentScope, names the host that the suite wrappers work on.
 */
#include "headless/HostCore.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "headless/PluginResources.h"

namespace headless::detail {

using document::Art;

namespace {

// Freed memory held back before it goes back to the allocator.
constexpr std::size_t kQuarantineBudget = std::size_t{16} << 20;

}  // namespace

namespace {

// Aligned-looking values well above null; never reused in the process.
std::atomic<uintptr_t> gNextToken{0x10000};

}  // namespace

// Returns the counter's value before the increase, so successive tokens are kTokenStep apart and
// start at 0x10000; fetch_add keeps two threads from getting the same value.
uintptr_t NextToken() { return gNextToken.fetch_add(kTokenStep); }

// Reserves count consecutive tokens in one step: with count 3 the caller may use first, first +
// kTokenStep and first + 2 * kTokenStep, and the counter moves past all three.
uintptr_t NextTokens(std::size_t count) {
    const uintptr_t span = static_cast<uintptr_t>(count) * kTokenStep;
    const uintptr_t first = gNextToken.fetch_add(span);
    // Running out of values would hand out tokens again; a host cannot go on.
    if (first + span < first) throw std::bad_alloc();
    return first;
}

// The static atomic starts at 0 once per process, so each call returns the next unused index: 0,
// 1, 2, ...
std::size_t NextKindIndex() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1);
}

// The text gets its number from texts_, and tokens_ turns that number into the key value the
// plug-in sees.
uintptr_t KeyTable::Intern(std::string_view text) { return tokens_.Token(texts_.Intern(text)); }

// tokens_ can answer a number for any value in its runs, but only numbers below texts_.Count()
// have text behind them.
uint32_t KeyTable::Number(uintptr_t key) const {
    const uint32_t number = tokens_.Number(key);
    return number < texts_.Count() ? number : kNoKey;  // reserved is not yet made
}

// The plug-in reference is a fresh token, so it never equals another object's value; the
// quarantine holds up to kQuarantineBudget bytes.
HostCore::HostCore(Document& doc, uint32_t seed)
    : document(doc),
      random(seed),
      pluginRef(ToRef<PluginRef>(NextToken())),
      quarantine_(kQuarantineBudget) {}

HostCore* gCurrentHost = nullptr;

// The destructor restores the saved host, so nested scopes unwind back to the host that was
// current before.
CurrentScope::CurrentScope(HostCore& core) : previous_(gCurrentHost) { gCurrentHost = &core; }
CurrentScope::~CurrentScope() { gCurrentHost = previous_; }

// Checks nth-call faults first, against fallibleCalls, which Inject has already counted up, so the
// first call counted is 1. An nth fault fires once and is erased; an operation fault stays until
// cleared.
std::optional<HostErr> HostCore::InjectSet(const Op& op) {
    assert(op.fallible);
    const auto nth = faults.nth.find(fallibleCalls);
    if (nth != faults.nth.end()) {
        const HostErr code = nth->second;
        faults.nth.erase(nth);
        return code;
    }
    const auto named = faults.ops.find(&op);
    if (named != faults.ops.end()) return named->second;
    return std::nullopt;
}

// The block is filed under its own address, so FreeBlock can find it from the pointer the plug-in
// gives back.
void* HostCore::NewBlock(std::size_t size, std::byte fill) {
    Block block{AllocateBytes(size, fill), size};
    void* address = block.bytes.get();
    Objects<Block>().AddAt(FromRef(address), std::move(block));
    return address;
}

// Every check comes before any allocation, so a refused call changes nothing; a size of zero
// passes.
HostErr HostCore::AllocateBlock(int32_t size, void** block) {
    if (size < 0 || block == nullptr) return kBadParameterErr;
    if (static_cast<std::size_t>(size) > kMaxAllocation) return kOutOfMemoryErr;
    *block = NewBlock(static_cast<std::size_t>(size), kFreshBlockFill);
    return kNoErr;
}

// An unknown or already freed address answers kBadBlockErr. The bytes and size are moved out
// before Erase destroys the entry, and the memory is then held in quarantine.
HostErr HostCore::FreeBlock(void* address) {
    auto& blocks = Objects<Block>();
    Block* block = blocks.Find(FromRef(address));
    if (block == nullptr) return kBadBlockErr;
    Bytes bytes = std::move(block->bytes);
    const std::size_t size = block->size;
    blocks.Erase(FromRef(address));
    quarantine_.Retire(std::move(bytes), size);
    return kNoErr;
}

// Makes two allocations: the zeroed block and a cell that holds a char* to it; the handle value
// names the cell. memcpy stores the pointer without assuming how the cell's bytes are aligned.
HostHandle HostCore::NewHandle(std::size_t size, bool hostOwned) {
    Handle handle;
    handle.block = AllocateBytes(size, std::byte{0});
    handle.cell = AllocateBytes(sizeof(char*), std::byte{0});
    handle.size = size;
    handle.hostOwned = hostOwned;
    char* const master = reinterpret_cast<char*>(handle.block.get());
    std::memcpy(handle.cell.get(), &master, sizeof master);
    const HostHandle result = handle.handle();
    Objects<Handle>().AddAt(FromRef(result), std::move(handle));
    return result;
}

Handle* HostCore::FindHandle(HostHandle handle) { return Objects<Handle>().Find(FromRef(handle)); }

// An unknown handle is ignored. The entry is moved out before Erase, and then the block and the
// cell both go into quarantine.
void HostCore::DisposeHandle(HostHandle value) {
    auto& handles = Objects<Handle>();
    Handle* handle = handles.Find(FromRef(value));
    if (handle == nullptr) return;
    Handle gone = std::move(*handle);
    handles.Erase(FromRef(value));
    std::memset(gone.cell.get(), 0, sizeof(char*));  // a stale handle now leads nowhere
    quarantine_.Retire(std::move(gone.block), gone.size);
    quarantine_.Retire(std::move(gone.cell), sizeof(char*));
}

ArtHandle HostCore::ArtFor(std::size_t index) {
    // kNone marks "no number", so any index at or above it cannot get a token.
    if (index >= TokenRuns::kNone) throw std::bad_alloc();
    return ToRef<ArtHandle>(artTokens_.Token(static_cast<uint32_t>(index)));
}

Art* HostCore::FindArt(ArtHandle handle) {
    const uint32_t index = artTokens_.Number(FromRef(handle));
    // When no watcher is set, nextReach_ is SIZE_MAX, so the progress branch is never taken.
    if (index == TokenRuns::kNone || index >= document.art.size()) return nullptr;
    if (index >= nextReach_) [[unlikely]]
        ReportReach(index);
    return &document.art[index];
}

void HostCore::WatchArtReached(Host::ArtReached reached) {
    artReached_ = std::move(reached);
    // A new watcher gets a report on the first lookup, because every index is at or above 0.
    nextReach_ = artReached_ ? 0 : SIZE_MAX;
}

void HostCore::ReportReach(std::size_t index) {
    const std::size_t total = document.art.size();
    // The next report waits one hundredth of the document, but at least one art: with 250 arts the
    // step is 2, so reaching index 10 reports (11, 250) and the next report comes at index 12.
    nextReach_ = index + std::max<std::size_t>(1, total / 100);
    artReached_(index + 1, total);
}

HostErr HostCore::FindPath(ArtHandle handle, Art** path) {
    Art* art = FindArt(handle);
    if (art == nullptr) return kBadArtErr;
    if (art->type != kPathArt) return kNotPathErr;
    *path = art;
    return kNoErr;
}

void HostCore::LoadPlugin(std::shared_ptr<const winres::ResourceSource> source) {
    if (!source) throw std::invalid_argument("LoadPlugin needs the plug-in's resources");
    try {
        declaration_ = CheckPluginDeclaration(*source);
    } catch (const PluginRefused& refused) {
        // The resources are dropped and the exception is rethrown; declaration_ is not touched and
        // stays unreachable while refusal_ is set.
        refusal_ = refused.what();  // a refused plug-in gets no messages
        resources_.reset();
        throw;
    }
    // A sound load clears any earlier refusal.
    refusal_.reset();
    resources_ = std::move(source);
}

const std::shared_ptr<const winres::ResourceSource>& HostCore::Resources() {
    // The refusal is checked first, so a refused plug-in throws PluginRefused and not the
    // logic_error.
    if (refusal_) throw PluginRefused(*refusal_);
    if (!resources_)
        throw std::logic_error(
            "the host has no plug-in: call LoadPlugin with the module's resources (for a module "
            "file, ResourcesForModule) before sending it a message");
    return resources_;
}

const winres::Declaration& HostCore::PluginDeclaration() {
    // Called only for its throws; once it returns, LoadPlugin has succeeded and declaration_ is
    // set.
    Resources();
    return *declaration_;
}

Holdings HostCore::Held() const {
    Holdings held;
    // Every table reports under its Kind() name. The named fields below read from that map, and a
    // kind with no table counts 0.
    for (const auto& table : objects_.All())
        held.objects[std::string(table->Kind())] = table->HeldByPlugin();
    const auto count = [&held](const char* kind) {
        const auto it = held.objects.find(kind);
        return it == held.objects.end() ? 0 : it->second;
    };
    held.blocks = count(Block::kKind);
    held.handles = count(Handle::kKind);
    held.dictionaries = count(DictionaryObject::kKind);
    held.arrays = count(ArrayObject::kKind);
    held.strings = count("string");
    // Suites whose acquisitions and releases balance are left out.
    for (const auto& [name, n] : suitesHeld)
        if (n != 0) held.suites[name] = n;
    return held;
}

}  // namespace headless::detail
