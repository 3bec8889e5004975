// loader_check.cpp - what in a PE file's structure the Windows loader would
// trip over though the reader lets it pass: the machine and kind of file, the
// layout in memory, the sections, the data directories, the thread-local
// storage directory and the exports.

#include "gauge_declaration.h"

#include "lib/formats/text_escape.h"

namespace pe {
namespace {

constexpr std::uint32_t DIRECTORY_SECURITY = 4;
constexpr std::uint32_t DIRECTORY_TLS = 9;
constexpr std::uint32_t MAX_TLS_CALLBACKS = 16;

struct TlsDirectory {
    std::uint32_t raw_data_start;
    std::uint32_t raw_data_end;
    std::uint32_t index_address;
    std::uint32_t callbacks_address;
    std::uint32_t zero_fill;
    std::uint32_t characteristics;
};

// How the image is laid out in memory, as the loader maps it. It maps whole
// pages: with a section alignment of a page or more the alignment is a whole
// number of pages and every section starts on a page. With a smaller one the
// image is mapped as the file lies, which takes the same file alignment and
// each section's data at its own address. An alignment of 0 it lets pass.
std::optional<std::string> layout_problem(const PeImage& image) {
    const std::uint32_t page = LOADER_PAGE_BYTES;
    const std::uint32_t alignment = image.section_alignment;
    if (alignment >= page && alignment % page != 0) {
        return "its section alignment " + hex(alignment) + " is no whole number of " + hex(page) +
               "-byte pages";
    }
    const bool as_in_file = alignment != 0 && alignment < page;
    if (as_in_file && image.file_alignment != alignment) {
        return "its section alignment " + hex(alignment) + " is smaller than a page (" + hex(page) +
               " bytes) but its file alignment is " + hex(image.file_alignment) + ", not the same";
    }
    for (const Section& s : image.sections) {
        if (as_in_file && s.raw_size != 0 && s.raw_offset != s.virtual_address) {
            return "its section " + s.name + " lies at file offset " + hex(s.raw_offset) +
                   " but at RVA " + hex(s.virtual_address) + "; with a section alignment (" +
                   hex(alignment) + ") below a page the two must be the same";
        }
        if (!as_in_file && s.virtual_address % page != 0) {
            return "its section " + s.name + " starts at RVA " + hex(s.virtual_address) +
                   ", not on a " + hex(page) + "-byte page";
        }
    }
    if (image.size_of_image > MAX_IMAGE_BYTES) {
        return "its image takes " + hex(image.size_of_image) + " bytes of memory, more than " +
               std::to_string(MAX_IMAGE_BYTES >> 20) + " MiB";
    }
    return std::nullopt;
}

// The loader follows a thread-local storage directory as it loads the
// library: it writes the slot index and runs every callback listed.
std::optional<std::string> tls_problem(const PeImage& image) {
    if (image.data_directories.size() <= DIRECTORY_TLS ||
        image.data_directories[DIRECTORY_TLS].rva == 0) {
        return std::nullopt;
    }
    const FileView view(image);
    const std::uint32_t base = image.image_base;
    TlsDirectory tls{};
    if (!view.read(base + image.data_directories[DIRECTORY_TLS].rva, &tls, sizeof tls)) {
        return std::string("its thread-local storage directory does not lie in its data");
    }
    if (!view.writable(tls.index_address, 4)) {
        return "its thread-local storage index at " + hex(tls.index_address) +
               " is not a writable word of the library";
    }
    if (tls.raw_data_end < tls.raw_data_start ||
        (tls.raw_data_start != 0 &&
         !view.inside(tls.raw_data_start, tls.raw_data_end - tls.raw_data_start))) {
        return std::string("its thread-local storage data lies outside the image");
    }
    for (std::uint32_t i = 0; tls.callbacks_address != 0; ++i) {
        std::uint32_t callback = 0;
        if (i == MAX_TLS_CALLBACKS || !view.inside(tls.callbacks_address + 4 * i, 4) ||
            !view.read(tls.callbacks_address + 4 * i, &callback, 4)) {
            return "its thread-local storage callback list at " + hex(tls.callbacks_address) +
                   " has no end within the image";
        }
        if (callback == 0) {
            break;
        }
        if (!view.code(callback)) {
            return "its thread-local storage callback " + std::to_string(i + 1) + " at " +
                   hex(callback) + " lies outside the library's code";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> loader_problem(const PeImage& image) {
    if (image.machine != MACHINE_I386 || image.optional_magic != OPTIONAL_MAGIC_PE32) {
        return "it is not a 32-bit x86 library (machine " + hex(image.machine) + ")";
    }
    if ((image.characteristics & FILE_DLL) == 0) {
        return std::string("it is a program, not a library");
    }
    if (const auto problem = layout_problem(image)) {
        return problem;
    }
    for (const Section& s : image.sections) {
        if ((s.characteristics & format::SECTION_READ) == 0) {
            return "its section " + s.name + " cannot be read once loaded";
        }
        // The loader reads a section's data from the file offset rounded
        // down to 512 bytes, the reader from the offset given: only where
        // they agree do both see one library.
        if (s.raw_size != 0 && s.raw_offset % 512 != 0) {
            return "its section " + s.name + " starts at file offset " + hex(s.raw_offset) +
                   ", not a multiple of 512";
        }
        if (s.virtual_address < image.size_of_headers) {
            return "its section " + s.name + " at RVA " + hex(s.virtual_address) +
                   " lies over the headers (" + hex(image.size_of_headers) + " bytes)";
        }
        if (std::uint64_t(s.virtual_address) + s.memory_bytes() > image.size_of_image) {
            return "its section " + s.name + " ends at " +
                   hex(std::uint64_t(s.virtual_address) + s.memory_bytes()) +
                   ", past the image's size " + hex(image.size_of_image);
        }
    }
    for (std::uint32_t i = 0; i < image.data_directories.size(); ++i) {
        const DataDirectory& d = image.data_directories[i];
        // The security directory alone gives a file offset, and is not loaded.
        if (i == DIRECTORY_SECURITY || (d.rva == 0 && d.size == 0)) {
            continue;
        }
        if (std::uint64_t(d.rva) + d.size > image.size_of_image) {
            return "its data directory " + std::to_string(i) + " at RVA " + hex(d.rva) + " (" +
                   std::to_string(d.size) + " bytes) runs past the image's size " +
                   hex(image.size_of_image);
        }
    }
    if (const auto problem = tls_problem(image)) {
        return problem;
    }
    for (const Export& e : image.exports) {
        if (e.rva >= image.size_of_image) {
            std::string name = formats::escaped(e.name);
            if (name.empty()) {
                name = "of ordinal ";
                name += std::to_string(e.ordinal);
            }
            return "its export " + name + " lies at " + hex(e.rva) + ", outside the image";
        }
    }
    return std::nullopt;
}

} // namespace pe
