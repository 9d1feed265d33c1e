#pragma once
// Where a tree keeps the bytes of its names and values and its attribute arrays: handed out
// from a few large blocks that stay put until the storage goes. A parsed document fills one
// storage, so building the tree costs a handful of allocations and taking it apart as few.
#include <cstddef>
#include <string_view>

namespace organiser {

class XML2_Storage {
public:
    // Enough for one element made by hand with a few short attributes.
    static constexpr std::size_t kSmallBlock = 512;
    // Later blocks double up to this size; a larger single request gets a block of its own.
    static constexpr std::size_t kLargestBlock = 4u << 20;

    // firstBlock: the size of the first block, taken when the first byte is asked for.
    explicit XML2_Storage(std::size_t firstBlock = kSmallBlock);
    ~XML2_Storage();

    XML2_Storage(const XML2_Storage&) = delete;
    XML2_Storage& operator=(const XML2_Storage&) = delete;

    // Uninitialised room for size bytes aligned to align (a power of two, at most that of
    // std::max_align_t), valid as long as the storage.
    void* Allocate(std::size_t size, std::size_t align);
    template <class T>
    T* AllocateArray(std::size_t count) {
        return static_cast<T*>(Allocate(count * sizeof(T), alignof(T)));
    }
    // A copy of bytes that stays valid as long as the storage. Never null, also when empty.
    std::string_view Keep(std::string_view bytes);

    // Bytes taken from the system so far.
    std::size_t BlockBytes() const { return blockBytes_; }

private:
    // Each block starts with this header; the blocks form a list for freeing.
    struct alignas(std::max_align_t) Block {
        Block* previous;
    };
    std::byte* NewBlock(std::size_t bytes);

    Block* last_ = nullptr;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlock_;
    std::size_t blockBytes_ = 0;
};

}  // namespace organiser
