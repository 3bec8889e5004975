// gau_file_test.cpp - checks the built .gau libraries in the dist folder as
// files: PE headers, exports, imports, relocations, version information,
// pictures, and the Linkage, ImportTable and gauge header bytes themselves.

#include "gau_module_table.h"
#include "tools/dib/dib_reader.h"
#include "tools/pe_reader/pe_reader.h"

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

constexpr std::uint32_t SCN_MEM_WRITE = 0x80000000u;

std::string dist_path(const gau::Module& m) {
    return std::string(GAU_DIST_DIR) + "/" + m.file;
}

class GauFile : public testing::TestWithParam<gau::Module> {
  protected:
    void SetUp() override {
        std::string path = dist_path(GetParam());
        ASSERT_TRUE(std::filesystem::is_regular_file(path))
            << path << " is missing: build the modules first (./build.sh), or point the "
            << "DIST_DIR cache variable at the folder that holds them";
        try {
            image_.emplace(pe::PeImage::load(path));
        } catch (const pe::PeError& e) {
            FAIL() << e.what();
        }
    }

    const pe::PeImage& img() const { return *image_; }

    // An address inside the loaded image, as an RVA.
    std::uint32_t rva_of(std::uint32_t va) const {
        EXPECT_GE(va, img().image_base) << "address 0x" << std::hex << va << " below the image";
        return va - img().image_base;
    }
    bool in_code(std::uint32_t va) const {
        const pe::Section* s = img().section_at(va - img().image_base);
        return va >= img().image_base && s != nullptr && s->executable();
    }
    bool in_data(std::uint32_t va) const {
        const pe::Section* s = img().section_at(va - img().image_base);
        return va >= img().image_base && s != nullptr && !s->executable();
    }
    bool relocated(std::uint32_t rva) const {
        const auto& r = img().relocation_rvas;
        return std::find(r.begin(), r.end(), rva) != r.end();
    }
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
    EXPECT_TRUE(in_code(img().image_base + img().entry_point_rva));
}

TEST_P(GauFile, CanBeRebased) {
    EXPECT_GT(img().relocation_count, 0u);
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
            EXPECT_TRUE(s->characteristics & SCN_MEM_WRITE)
                << "ImportTable lies in read-only section " << s->name
                << ", but the panel system writes into it";
        }
    }
    std::sort(got.begin(), got.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint32_t>>{{"ImportTable", 1},
                                                                       {"Linkage", 2}}));
}

TEST_P(GauFile, ImportsNothing) {
    EXPECT_TRUE(img().imported_dlls.empty());
}

TEST_P(GauFile, CarriesItsVersion) {
    std::optional<pe::VersionInfo> v;
    ASSERT_NO_THROW(v = img().version());
    ASSERT_TRUE(v) << "no version resource";
    const auto& want = GetParam().version;
    EXPECT_EQ(std::vector<int>(v->file_version, v->file_version + 4),
              std::vector<int>(want, want + 4));
    EXPECT_EQ(std::vector<int>(v->product_version, v->product_version + 4),
              std::vector<int>(want, want + 4));
    if (GetParam().description) {
        EXPECT_EQ(v->string("FileDescription"), GetParam().description);
    }
}

TEST_P(GauFile, CarriesExactlyItsPictures) {
    std::vector<std::uint32_t> want;
    for (const gau::Picture& p : GetParam().pictures)
        want.push_back(p.id);
    std::vector<std::uint32_t> got = img().resource_ids(pe::RT_BITMAP_TYPE);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    for (const pe::Resource& r : img().resources()) {
        EXPECT_TRUE(r.type_name.empty() && r.id_name.empty())
            << "named resource " << r.type_name << "/" << r.id_name;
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
            continue;
        }
        EXPECT_EQ(bm.width, p.width) << what;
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
    std::uint32_t rva = export_rva("ImportTable");
    std::vector<std::uint8_t> b;
    ASSERT_NO_THROW(b = img().read(rva, 16));
    EXPECT_EQ(b, (std::vector<std::uint8_t>{0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_P(GauFile, LinkageListsTheModuleRoutinesAndOneGauge) {
    std::uint32_t rva = export_rva("Linkage");
    std::uint32_t w[8];
    for (int i = 0; i < 8; ++i)
        ASSERT_NO_THROW(w[i] = img().read_u32(rva + 4 * i));
    EXPECT_EQ(w[0], 0x13u) << "module_kind";
    EXPECT_TRUE(in_code(w[1])) << "module_start";
    EXPECT_TRUE(in_code(w[2])) << "module_stop";
    if (GetParam().start_is_stop) {
        EXPECT_EQ(w[1], w[2]) << "one routine serves as start and stop";
    } else {
        EXPECT_NE(w[1], w[2]) << "start and stop are separate routines";
    }
    EXPECT_EQ(w[3], 0u);
    EXPECT_EQ(w[4], 0u);
    EXPECT_EQ(w[5], 0u);
    EXPECT_TRUE(in_data(w[6])) << "gauge header address 0x" << std::hex << w[6];
    EXPECT_EQ(w[7], 0u) << "the gauge list ends after one gauge";
    for (int i : {1, 2, 6})
        EXPECT_TRUE(relocated(rva + 4 * i)) << "Linkage word " << i << " has no base relocation";
}

TEST_P(GauFile, GaugeHeaderNamesTheGauge) {
    std::uint32_t header_va = img().read_u32(export_rva("Linkage") + 24);
    ASSERT_TRUE(in_data(header_va));
    std::uint32_t h = rva_of(header_va);
    std::uint32_t w[22];
    for (int i = 0; i < 22; ++i)
        ASSERT_NO_THROW(w[i] = img().read_u32(h + 4 * i)) << "gauge header word " << i;
    EXPECT_EQ(w[0], 610u) << "format_version";
    ASSERT_TRUE(in_data(w[1])) << "display_name";
    EXPECT_EQ(img().read_string(rva_of(w[1])), GetParam().display_name);
    ASSERT_TRUE(in_data(w[2])) << "root_ref";
    for (int i = 3; i <= 9; ++i)
        EXPECT_TRUE(in_code(w[i])) << "gauge routine at offset 0x" << std::hex << 4 * i;
    EXPECT_EQ(w[10], 0u) << "reserved word at 0x28";
    EXPECT_EQ(w[11], GetParam().default_size) << "default_size";
    for (int i = 12; i < 22; ++i)
        EXPECT_EQ(w[i], 0u) << "reserved word at 0x" << std::hex << 4 * i;
    for (int i = 1; i <= 9; ++i)
        EXPECT_TRUE(relocated(h + 4 * i)) << "gauge header word " << i << " has no base relocation";

    // root_ref holds the address of gauge_root, which holds the root element:
    // a static image (kind 0) showing picture 0x1000.
    std::uint32_t root_va = img().read_u32(rva_of(w[2]));
    ASSERT_TRUE(in_data(root_va)) << "gauge_root";
    EXPECT_TRUE(relocated(rva_of(w[2])));
    EXPECT_EQ(img().read_u32(rva_of(root_va)), 0u) << "root element kind";
    EXPECT_EQ(img().read_u32(rva_of(root_va) + 4), 0x1000u) << "root element bitmap_id";
}

INSTANTIATE_TEST_SUITE_P(Dist, GauFile, testing::ValuesIn(gau::modules()),
                         [](const testing::TestParamInfo<gau::Module>& info) {
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
