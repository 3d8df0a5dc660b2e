#pragma once
// Memory that is written in full right after it is allocated: the pieces of a
// table read from its file, and the numbers parsed from all its records.
//
// - Growing the buffer leaves the new bytes uninitialised: they are overwritten by
//   the read or the parse that follows at once, and zero-filling megabytes first
//   would cost about as much as that work itself.
// - Large buffers are aligned to 2 MiB and offered to the kernel for huge pages, so
//   that touching a large table costs a few page faults instead of one per 4 KiB.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <class T>
class RecordBufferAllocator {
public:
    using value_type = T;

    RecordBufferAllocator() noexcept = default;
    template <class U>
    RecordBufferAllocator(const RecordBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(n);
        void* p = std::aligned_alloc(kHugePage, roundedUp(bytes));
        if (!p)
            throw std::bad_alloc();
#if defined(__linux__)
        ::madvise(p, roundedUp(bytes), MADV_HUGEPAGE); // only a hint; failure is harmless
#endif
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }

    // Value-less construction (resize) default-initialises: no fill.
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const RecordBufferAllocator&, const RecordBufferAllocator&) noexcept { return true; }
    friend bool operator!=(const RecordBufferAllocator&, const RecordBufferAllocator&) noexcept { return false; }

private:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static std::size_t roundedUp(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
};
