// Memory for many objects of one size, taken from large blocks and given back
// all at once: the pool an ObjectTable keeps its objects in where the C++
// library has no std::pmr::unsynchronized_pool_resource (emscripten's libc++).
// The same two calls as that resource; every allocation has the first one's size.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace headless::detail {

class FixedPool {
public:
    FixedPool() = default;
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;
    ~FixedPool() {
        for (void* block : blocks_) ::operator delete(block, std::align_val_t{kAlign});
    }

    void* allocate(std::size_t size, std::size_t alignment) {
        if (alignment > kAlign) throw std::bad_alloc();
        const std::size_t slot = SlotSize(size);
        if (slot_ == 0) slot_ = slot;
        if (slot != slot_) throw std::bad_alloc();  // one size per pool
        if (free_ != nullptr) {
            FreeSlot* taken = free_;
            free_ = taken->next;
            return taken;
        }
        if (left_ < slot_) {
            const std::size_t count = kBlockBytes / slot_ > 0 ? kBlockBytes / slot_ : 1;
            blocks_.reserve(blocks_.size() + 1);
            next_ = static_cast<std::byte*>(::operator new(count * slot_, std::align_val_t{kAlign}));
            blocks_.push_back(next_);
            left_ = count * slot_;
        }
        void* made = next_;
        next_ += slot_;
        left_ -= slot_;
        return made;
    }

    void deallocate(void* pointer, std::size_t, std::size_t) {
        auto* slot = static_cast<FreeSlot*>(pointer);
        slot->next = free_;
        free_ = slot;
    }

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    static constexpr std::size_t kAlign = alignof(std::max_align_t);
    static constexpr std::size_t kBlockBytes = 64 * 1024;

    static std::size_t SlotSize(std::size_t size) {
        if (size < sizeof(FreeSlot)) size = sizeof(FreeSlot);
        return (size + kAlign - 1) / kAlign * kAlign;
    }

    std::vector<void*> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t slot_ = 0;
    FreeSlot* free_ = nullptr;
};

}  // namespace headless::detail
