#include "organiser/XML2_Storage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace organiser {

XML2_Storage::XML2_Storage(std::size_t firstBlock) : nextBlock_(std::clamp(firstBlock, kSmallBlock, kLargestBlock)) {}

XML2_Storage::~XML2_Storage() {
    while (last_) {
        Block* previous = last_->previous;
        ::operator delete(last_);
        last_ = previous;
    }
}

std::byte* XML2_Storage::NewBlock(std::size_t bytes) {
    auto* block = static_cast<Block*>(::operator new(sizeof(Block) + bytes));
    block->previous = last_;
    last_ = block;
    blockBytes_ += bytes;
    // Right behind the header, aligned as any fundamental type.
    return reinterpret_cast<std::byte*>(block + 1);
}

void* XML2_Storage::Allocate(std::size_t size, std::size_t align) {
    auto pad = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_) & (align - 1));
    if (next_ && pad <= left_ && size <= left_ - pad) {
        std::byte* at = next_ + pad;
        next_ = at + size;
        left_ -= pad + size;
        return at;
    }
    // A request larger than half a block gets one of its own, so the rest of the current
    // block is not thrown away for it.
    if (next_ && size > nextBlock_ / 2) return NewBlock(size);
    const std::size_t bytes = std::max(nextBlock_, size);
    std::byte* at = NewBlock(bytes);
    nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
    next_ = at + size;
    left_ = bytes - size;
    return at;
}

std::string_view XML2_Storage::Keep(std::string_view bytes) {
    auto* at = static_cast<char*>(Allocate(bytes.size(), 1));
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    return {at, bytes.size()};
}

}  // namespace organiser
