// gau_file_test.cpp - checks the built .gau libraries in the dist folder as
// files: PE headers, exports, imports, relocations, version information,
// pictures, and the Linkage, ImportTable and gauge header bytes themselves.

#include "frame/gauge_records.h"
#include "gau_module_table.h"
#include "lib/dib/dib_reader.h"
#include "lib/pe_reader/pe_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace gau {
// Names a row in test output.
void PrintTo(const Module& m, std::ostream* os) {
    *os << m.file;
}
} // namespace gau

namespace {

// A record's address field as the 32-bit address the file holds.
template <class P> std::uint32_t address(P* p) {
    // The value is an address in the library's own image, not in the test process, so it is
    // compared or turned into an RVA and must not be dereferenced.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

std::string dist_path(const gau::Module& m) {
    return std::string(GAU_DIST_DIR) + "/" + m.file;
}

// Runs each check below once per module. GoogleTest builds a new fixture for each test, so the
// library is loaded afresh every time and no state passes between tests.
class GauFile : public testing::TestWithParam<gau::Module> {
  protected:
    // A fatal failure here keeps GoogleTest from running the test body, which is what lets the
    // bodies use img() without checking that an image was loaded.
    void SetUp() override {
        std::string path = dist_path(GetParam());
        ASSERT_TRUE(std::filesystem::is_regular_file(path))
            << path << " is missing: build the modules first (./build.sh), or point the "
            << "DIST_DIR cache variable at the folder that holds them";
        // Turning the parse error into a fatal failure reports its reason and also stops the body
        // from running with an empty image_.
        try {
            image_.emplace(pe::PeImage::load(path));
        } catch (const pe::PeError& e) {
            FAIL() << e.what();
        }
    }

    // Requires a successful SetUp, since dereferencing an empty optional is undefined.
    const pe::PeImage& img() const { return *image_; }

    // An address inside the loaded image, as an RVA.
    std::uint32_t rva_of(std::uint32_t va) const {
        // The check is not fatal: for an address below the base, the unsigned subtraction still
        // runs and wraps to a large RVA. Callers therefore test the address with in_data first.
        EXPECT_GE(va, img().image_base) << "address 0x" << std::hex << va << " below the image";
        return va - img().image_base;
    }
    // The subtraction wraps for an address below the base, so the comparison with image_base is
    // needed even when section_at finds a section. A zero address fails that comparison for any
    // nonzero base.
    bool in_code(std::uint32_t va) const {
        const pe::Section* s = img().section_at(va - img().image_base);
        return va >= img().image_base && s != nullptr && s->executable();
    }
    // Accepts any section that is not executable, read-only or writable; a test that needs a
    // writable one must check that itself, as the ImportTable check does.
    bool in_data(std::uint32_t va) const {
        const pe::Section* s = img().section_at(va - img().image_base);
        return va >= img().image_base && s != nullptr && !s->executable();
    }
    // Takes the RVA of the word that holds an address, not the RVA that the address points to.
    bool relocated(std::uint32_t rva) const {
        const auto& r = img().relocation_rvas;
        return std::find(r.begin(), r.end(), rva) != r.end();
    }
    // A missing export is recorded as a failure and gives 0, so the caller carries on and may
    // report further failures from reading at RVA 0.
    std::uint32_t export_rva(const char* name) const {
        const pe::Export* e = img().find_export(name);
        if (e == nullptr)
            ADD_FAILURE() << GetParam().file << " does not export " << name;
        return e ? e->rva : 0;
    }

    std::optional<pe::PeImage> image_;
};

TEST_P(GauFile, IsA32BitWindowsLibraryFor1998Loaders) {
    EXPECT_EQ(img().machine, pe::MACHINE_I386);
    EXPECT_TRUE(img().characteristics & pe::FILE_DLL);
    EXPECT_EQ(img().optional_magic, pe::OPTIONAL_MAGIC_PE32);
    EXPECT_EQ(img().os_version[0], 4);
    EXPECT_EQ(img().os_version[1], 0);
    EXPECT_EQ(img().subsystem_version[0], 4);
    EXPECT_EQ(img().subsystem_version[1], 0);
    // The entry point is stored as an RVA while in_code takes a full address, so the base is added
    // first.
    EXPECT_TRUE(in_code(img().image_base + img().entry_point_rva));
}

TEST_P(GauFile, CanBeRebased) {
    EXPECT_GT(img().relocation_count, 0u);
    // relocated() searches this list, so its length is held against the separate count.
    EXPECT_EQ(img().relocation_rvas.size(), img().relocation_count);
}

TEST_P(GauFile, ExportsExactlyTheTwoDataRecords) {
    EXPECT_EQ(img().dll_name, GetParam().file);
    ASSERT_EQ(img().exports.size(), 2u);
    std::vector<std::pair<std::string, std::uint32_t>> got;
    for (const pe::Export& e : img().exports) {
        got.emplace_back(e.name, e.ordinal);
        EXPECT_FALSE(e.in_code_section) << e.name << " must be data, not a routine";
        const pe::Section* s = img().section_at(e.rva);
        ASSERT_NE(s, nullptr) << e.name;
        if (e.name == "ImportTable") {
            EXPECT_TRUE(s->characteristics & pe::format::SECTION_WRITE)
                << "ImportTable lies in read-only section " << s->name
                << ", but the panel system writes into it";
        }
    }
    // Sorting by ordinal makes the comparison independent of the order in which the exports were
    // listed, while still pinning each name to its ordinal.
    std::sort(got.begin(), got.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint32_t>>{{"ImportTable", 1},
                                                                       {"Linkage", 2}}));
}

TEST_P(GauFile, ImportsNothing) {
    // The panel services reach the module through its ImportTable record instead, so no DLL has to
    // be named here.
    EXPECT_TRUE(img().imported_dlls.empty());
}

TEST_P(GauFile, CarriesItsVersion) {
    std::optional<pe::VersionInfo> v;
    ASSERT_NO_THROW(v = img().version());
    ASSERT_TRUE(v) << "no version resource";
    const auto& want = GetParam().version;
    // Copying the four parts into vectors compares their values; comparing the arrays directly
    // would compare pointers.
    EXPECT_EQ(std::vector<int>(v->file_version, v->file_version + 4),
              std::vector<int>(want, want + 4));
    EXPECT_EQ(std::vector<int>(v->product_version, v->product_version + 4),
              std::vector<int>(want, want + 4));
    // A module row without a description skips this check.
    if (GetParam().description) {
        EXPECT_EQ(v->string("FileDescription"), GetParam().description);
    }
}

TEST_P(GauFile, CarriesExactlyItsPictures) {
    std::vector<std::uint32_t> want;
    for (const gau::Picture& p : GetParam().pictures)
        want.push_back(p.id);
    std::vector<std::uint32_t> got = img().resource_ids(pe::RT_BITMAP_TYPE);
    // Only the ids from the file are sorted, so the module table must list its pictures in
    // ascending id order. A missing, extra or repeated id also makes the lists differ.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    for (const pe::Resource& r : img().resources()) {
        EXPECT_TRUE(r.type_name.empty() && r.id_name.empty())
            << "named resource " << r.type_name << "/" << r.id_name;
        // Besides bitmaps, the one resource allowed is the version block with id 1.
        EXPECT_TRUE(r.type == pe::RT_BITMAP_TYPE || (r.type == pe::RT_VERSION_TYPE && r.id == 1))
            << "unexpected resource type " << r.type << " id " << r.id;
    }
}

TEST_P(GauFile, PicturesFollowTheBitmapConventions) {
    for (const gau::Picture& p : GetParam().pictures) {
        char what[64];
        std::snprintf(what, sizeof what, "%s bitmap 0x%X", GetParam().file, p.id);
        auto bytes = img().resource(pe::RT_BITMAP_TYPE, p.id);
        ASSERT_TRUE(bytes) << what;
        dib::Bitmap bm;
        try {
            bm = dib::decode(*bytes, what);
        } catch (const dib::DibError& e) {
            ADD_FAILURE() << e.what();
            // A picture that cannot be decoded is reported and skipped so the remaining ones are
            // still checked, whereas a missing resource ends the test above.
            continue;
        }
        EXPECT_EQ(bm.width, p.width) << what;
        // In a DIB a positive height means the bottom row comes first, so this compares the height
        // field itself rather than a row count.
        EXPECT_EQ(bm.height, p.height) << what << ": rows are stored bottom row first";
        EXPECT_EQ(bm.palette_entries, 256u) << what;
        EXPECT_EQ(bm.colours_used, GetParam().colours_used) << what;
        EXPECT_EQ(bm.colours_important, GetParam().colours_used) << what;
        EXPECT_TRUE(bm.padding_zero) << what;
        EXPECT_TRUE(std::all_of(bm.palette_reserved.begin(), bm.palette_reserved.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << what << ": colour table entries end in a zero byte";
    }
}

TEST_P(GauFile, ImportTableHoldsTheServiceRequest) {
    ImportTableRecord t{};
    ASSERT_NO_THROW(t = img().read_record<ImportTableRecord>(export_rva("ImportTable")));
    EXPECT_EQ(t.entries[0].requested_id, PANEL_SERVICES_ID);
    EXPECT_EQ(address(t.entries[0].supplied), 0u) << "filled in by the panel system";
    // A zero id marks the end, so the table asks for exactly one service.
    EXPECT_EQ(t.entries[1].requested_id, 0u) << "the entry that ends the table";
    EXPECT_EQ(address(t.entries[1].supplied), 0u);
}

TEST_P(GauFile, LinkageListsTheModuleRoutinesAndOneGauge) {
    std::uint32_t rva = export_rva("Linkage");
    LinkageRecord l{};
    ASSERT_NO_THROW(l = img().read_record<LinkageRecord>(rva));
    EXPECT_EQ(l.module_kind, MODULE_KIND);
    EXPECT_TRUE(in_code(address(l.module_start))) << "module_start";
    EXPECT_TRUE(in_code(address(l.module_stop))) << "module_stop";
    // Some modules use a single routine for both jobs, so the module table says whether the two
    // addresses must match or differ.
    if (GetParam().start_is_stop) {
        EXPECT_EQ(l.module_start, l.module_stop) << "one routine serves as start and stop";
    } else {
        EXPECT_NE(l.module_start, l.module_stop) << "start and stop are separate routines";
    }
    for (std::uint32_t word : l.reserved)
        EXPECT_EQ(word, 0u);
    EXPECT_TRUE(in_data(address(l.gauges[0])))
        << "gauge header address 0x" << std::hex << address(l.gauges[0]);
    EXPECT_EQ(address(l.gauges[1]), 0u) << "the gauge list ends after one gauge";
    // Each field's offset is added to the record's RVA to find the word the loader must adjust.
    // For gauges this is the first entry; the zero that ends the list is not an address and needs
    // no relocation.
    for (std::size_t field :
         {offsetof(LinkageRecord, module_start), offsetof(LinkageRecord, module_stop),
          offsetof(LinkageRecord, gauges)})
        EXPECT_TRUE(relocated(rva + std::uint32_t(field)))
            << "Linkage field at " << field << " has no base relocation";
}

TEST_P(GauFile, GaugeHeaderNamesTheGauge) {
    const auto linkage = img().read_record<LinkageRecord>(export_rva("Linkage"));
    // Fatal, because everything below reads through this address.
    ASSERT_TRUE(in_data(address(linkage.gauges[0])));
    std::uint32_t h = rva_of(address(linkage.gauges[0]));
    GaugeHeader g{};
    ASSERT_NO_THROW(g = img().read_record<GaugeHeader>(h));
    EXPECT_EQ(g.format_version, GAUGE_FORMAT_VERSION);
    ASSERT_TRUE(in_data(address(g.display_name))) << "display_name";
    EXPECT_EQ(img().read_string(rva_of(address(g.display_name))), GetParam().display_name);
    ASSERT_TRUE(in_data(address(g.root_ref))) << "root_ref";
    // Pairing each address with its field name lets a failure say which routine lies outside the
    // code.
    const std::pair<const char*, std::uint32_t> routines[] = {
        {"query_fn", address(g.query_fn)},
        {"install_fn", address(g.install_fn)},
        {"initialize_fn", address(g.initialize_fn)},
        {"update_fn", address(g.update_fn)},
        {"generate_fn", address(g.generate_fn)},
        {"draw_fn", address(g.draw_fn)},
        {"kill_fn", address(g.kill_fn)}};
    for (const auto& [name, va] : routines)
        EXPECT_TRUE(in_code(va)) << name;
    EXPECT_EQ(g.reserved_28, 0u) << "reserved word at 0x28";
    EXPECT_EQ(g.default_size, GetParam().default_size) << "default_size";
    for (std::uint32_t word : g.reserved_30)
        EXPECT_EQ(word, 0u) << "reserved words from 0x30";
    // Every address from display_name to kill_fn is relocated.
    for (std::uint32_t off = offsetof(GaugeHeader, display_name);
         off <= offsetof(GaugeHeader, kill_fn); off += sizeof(std::uint32_t))
        EXPECT_TRUE(relocated(h + off))
            << "gauge header word at 0x" << std::hex << off << " has no base relocation";

    // root_ref holds the address of gauge_root, which holds the root element:
    // a static image (kind 0) showing picture 0x1000.
    std::uint32_t root_va = img().read_u32(rva_of(address(g.root_ref)));
    ASSERT_TRUE(in_data(root_va)) << "gauge_root";
    // The word that root_ref points to holds an address itself, so it needs its own relocation or
    // it would go stale when the library loads at another base.
    EXPECT_TRUE(relocated(rva_of(address(g.root_ref))));
    const auto root = img().read_record<ElementHeader>(rva_of(root_va));
    EXPECT_EQ(root.kind, ELEMENT_STATIC_IMAGE) << "root element kind";
    EXPECT_EQ(root.bitmap_id, 0x1000u) << "root element bitmap_id";
}

INSTANTIATE_TEST_SUITE_P(Dist, GauFile, testing::ValuesIn(gau::modules()),
                         [](const testing::TestParamInfo<gau::Module>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the text from the first dot on is cut: "Vexlo.gau"
                             // becomes "Vexlo". The names must also be unique, so two modules may
                             // not differ by extension alone.
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
