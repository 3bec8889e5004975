// pe_image_fuzz.cpp - feeds arbitrary bytes to the PE reader as a .gau file,
// then reads what the loader check and gauinfo read from a library: exports,
// sections, every resource (bitmaps decoded as the panel host would) and the
// version resource.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "lib/dib/dib_reader.h"
#include "lib/pe_reader/pe_reader.h"

namespace {

// Both the name given to the parser and the text handed to check_names_input with each caught
// message, so the two cannot differ.
const std::string NAME = "fuzz.gau";

// Walks exports, then resources, then bitmap ids, then the version. A PeError from a call with no
// handler of its own here leaves the function and ends in the entry's catch, which makes the same
// check on its message.
void read_everything(const pe::PeImage& image) {
    for (const pe::Export& e : image.exports) {
        (void)image.rva_to_offset(e.rva);
        (void)image.section_at(e.rva);
        // Caught inside the loop, so one export whose address cannot be read does not keep the
        // later ones from being tried.
        try {
            (void)image.read_u32(e.rva);
        } catch (const pe::PeError& error) {
            fuzz::check_names_input(error.what(), NAME);
        }
    }
    (void)image.find_export("Linkage");
    (void)image.find_export("ImportTable");
    for (const pe::Resource& r : image.resources()) {
        // resource() is asked by number, so an entry whose type or id is a string is passed over.
        if (!r.type_name.empty() || !r.id_name.empty()) {
            continue;
        }
        const auto bytes = image.resource(r.type, r.id);
        if (!bytes) {
            fuzz::defect("resource type " + std::to_string(r.type) + " id " + std::to_string(r.id) +
                         " is listed but cannot be read");
        }
        if (r.type == pe::RT_BITMAP_TYPE) {
            try {
                const dib::Bitmap bitmap = dib::decode(*bytes, NAME + " bitmap");
                // Widened before multiplying, so the product is not formed in int.
                if (bitmap.indices.size() != std::size_t(bitmap.width) * bitmap.rows()) {
                    fuzz::defect("decoded bitmap holds the wrong number of pixels");
                }
            } catch (const dib::DibError& error) {
                fuzz::check_names_input(error.what(), NAME);
            }
        }
    }
    // A second way to list the bitmaps, which must agree with resource() just as resources() must.
    for (std::uint32_t id : image.resource_ids(pe::RT_BITMAP_TYPE)) {
        if (!image.resource(pe::RT_BITMAP_TYPE, id)) {
            fuzz::defect("bitmap id " + std::to_string(id) + " is listed but cannot be read");
        }
    }
    try {
        (void)image.version();
    } catch (const pe::PeError& error) {
        fuzz::check_names_input(error.what(), NAME);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const pe::PeImage image =
            pe::PeImage::parse(std::vector<std::uint8_t>(data, data + size), NAME);
        read_everything(image);
    } catch (const pe::PeError& error) {
        fuzz::check_names_input(error.what(), NAME);
    }
    // A file refused with a PeError is an ordinary outcome and returns 0 as well.
    return 0;
}
