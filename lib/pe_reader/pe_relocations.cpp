// pe_relocations.cpp - the base relocation directory: where each relocation
// entry applies.

#include "pe_internal.h"

namespace pe::detail {

// Walks the blocks of the directory one after another and, for each entry that is not padding,
// raises the image's count and appends the RVA it applies to, so that the count and the list grow
// together. A block whose size cannot be right ends the walk with a PeError.
void parse_relocations(PeImage& img, const DataDirectory& dir) {
    if (dir.rva == 0 && dir.size == 0)
        return;
    ByteReader b(img.bytes(), img.path());
    std::uint32_t off = locate(img, dir.rva, dir.size, "base relocation directory");
    std::uint64_t pos = 0;
    while (pos < dir.size) {
        constexpr std::uint32_t head = sizeof(f::BaseRelocationBlock);
        if (dir.size - pos < head)
            b.fail("base relocation block at RVA " + hex(dir.rva + pos) + " is cut short");
        const auto block = b.record<f::BaseRelocationBlock>(off + pos, "base relocation block");
        std::uint32_t block_size = block.SizeOfBlock;
        // A block holds at least its header, so pos moves forward on each round and the loop ends.
        if (block_size < head || block_size > dir.size - pos || block_size % 2 != 0)
            b.fail("base relocation block at RVA " + hex(dir.rva + pos) + " has size " +
                   std::to_string(block_size) + " (" + std::to_string(dir.size - pos) +
                   " bytes left in the directory)");
        std::uint32_t page = block.VirtualAddress;
        for (std::uint64_t e = head; e < block_size; e += 2) {
            std::uint16_t entry = b.u16(off + pos + e, "base relocation entry");
            if ((entry >> f::RELOCATION_TYPE_SHIFT) == 0)
                continue; // type 0 only pads a block to a word boundary
            ++img.relocation_count;
            // The low bits are an offset from the block's page: page 0x1000 and entry 0x3004 give
            // RVA 0x1004.
            img.relocation_rvas.push_back(page + (entry & f::RELOCATION_OFFSET));
        }
        pos += block_size;
    }
}

} // namespace pe::detail
