// pe_format.h - the records of a 32-bit PE file (a Windows library such as a
// .gau): DOS and file headers, the PE32 optional header and its data
// directories, section headers, the export, import and base relocation
// directories, the resource tree and the version resource.
//
// Field names are those of the format's published description, so that each
// can be looked up there. Every record is packed and pinned below: its size
// and every offset a reader or writer of ours uses. The names carry no IMAGE_
// prefix, so this header can sit beside <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pe::format {

#pragma pack(push, 1)

struct DosHeader {
    std::uint16_t e_magic; // "MZ"
    std::uint16_t e_cblp;
    std::uint16_t e_cp;
    std::uint16_t e_crlc;
    std::uint16_t e_cparhdr;
    std::uint16_t e_minalloc;
    std::uint16_t e_maxalloc;
    std::uint16_t e_ss;
    std::uint16_t e_sp;
    std::uint16_t e_csum;
    std::uint16_t e_ip;
    std::uint16_t e_cs;
    std::uint16_t e_lfarlc;
    std::uint16_t e_ovno;
    std::uint16_t e_res[4];
    std::uint16_t e_oemid;
    std::uint16_t e_oeminfo;
    std::uint16_t e_res2[10];
    std::uint32_t e_lfanew; // file offset of the PE signature
};

// Follows the 4-byte signature "PE\0\0".
struct FileHeader {
    std::uint16_t Machine;
    std::uint16_t NumberOfSections;
    std::uint32_t TimeDateStamp;
    std::uint32_t PointerToSymbolTable;
    std::uint32_t NumberOfSymbols;
    std::uint16_t SizeOfOptionalHeader;
    std::uint16_t Characteristics;
};

struct DataDirectory {
    std::uint32_t VirtualAddress;
    std::uint32_t Size;
};

inline constexpr std::uint32_t MAX_DATA_DIRECTORIES = 16;

// The optional header of a PE32 image. A file may declare fewer data
// directories (NumberOfRvaAndSizes) than the 16 slots here, and its header is
// then shorter than this struct; the fields before DataDirectory are always there.
struct OptionalHeader32 {
    std::uint16_t Magic;
    std::uint8_t MajorLinkerVersion;
    std::uint8_t MinorLinkerVersion;
    std::uint32_t SizeOfCode;
    std::uint32_t SizeOfInitializedData;
    std::uint32_t SizeOfUninitializedData;
    std::uint32_t AddressOfEntryPoint;
    std::uint32_t BaseOfCode;
    std::uint32_t BaseOfData;
    std::uint32_t ImageBase;
    std::uint32_t SectionAlignment;
    std::uint32_t FileAlignment;
    std::uint16_t MajorOperatingSystemVersion;
    std::uint16_t MinorOperatingSystemVersion;
    std::uint16_t MajorImageVersion;
    std::uint16_t MinorImageVersion;
    std::uint16_t MajorSubsystemVersion;
    std::uint16_t MinorSubsystemVersion;
    std::uint32_t Win32VersionValue;
    std::uint32_t SizeOfImage;
    std::uint32_t SizeOfHeaders;
    std::uint32_t CheckSum;
    std::uint16_t Subsystem;
    std::uint16_t DllCharacteristics;
    std::uint32_t SizeOfStackReserve;
    std::uint32_t SizeOfStackCommit;
    std::uint32_t SizeOfHeapReserve;
    std::uint32_t SizeOfHeapCommit;
    std::uint32_t LoaderFlags;
    std::uint32_t NumberOfRvaAndSizes;
    ::pe::format::DataDirectory DataDirectory[MAX_DATA_DIRECTORIES];
};

// Bytes of the optional header before its data directories.
inline constexpr std::uint32_t OPTIONAL_HEADER32_FIXED_SIZE = 96;

struct SectionHeader {
    char Name[8]; // padded with zeros, not always terminated
    std::uint32_t VirtualSize;
    std::uint32_t VirtualAddress;
    std::uint32_t SizeOfRawData;
    std::uint32_t PointerToRawData;
    std::uint32_t PointerToRelocations;
    std::uint32_t PointerToLinenumbers;
    std::uint16_t NumberOfRelocations;
    std::uint16_t NumberOfLinenumbers;
    std::uint32_t Characteristics;
};

struct ExportDirectory {
    std::uint32_t Characteristics;
    std::uint32_t TimeDateStamp;
    std::uint16_t MajorVersion;
    std::uint16_t MinorVersion;
    std::uint32_t Name; // RVA of the library's name
    std::uint32_t Base; // ordinal of the first address
    std::uint32_t NumberOfFunctions;
    std::uint32_t NumberOfNames;
    std::uint32_t AddressOfFunctions;    // RVA of NumberOfFunctions 32-bit RVAs
    std::uint32_t AddressOfNames;        // RVA of NumberOfNames 32-bit name RVAs
    std::uint32_t AddressOfNameOrdinals; // RVA of NumberOfNames 16-bit indices
};

// One library imported; a descriptor of zeros ends the list.
struct ImportDescriptor {
    std::uint32_t OriginalFirstThunk;
    std::uint32_t TimeDateStamp;
    std::uint32_t ForwarderChain;
    std::uint32_t Name; // RVA of the library's name
    std::uint32_t FirstThunk;
};

// One block of base relocations: a page, then 16-bit entries to the block's end.
struct BaseRelocationBlock {
    std::uint32_t VirtualAddress;
    std::uint32_t SizeOfBlock; // this header included
};

inline constexpr unsigned RELOCATION_TYPE_SHIFT = 12;     // entry >> 12: the type (0 pads)
inline constexpr std::uint16_t RELOCATION_OFFSET = 0xFFF; // entry & 0xFFF: offset in the page
inline constexpr std::uint16_t RELOCATION_HIGHLOW = 3;    // a 32-bit address

// A directory of the resource tree (type, name and language levels); its
// entries follow it, named ones first.
struct ResourceDirectory {
    std::uint32_t Characteristics;
    std::uint32_t TimeDateStamp;
    std::uint16_t MajorVersion;
    std::uint16_t MinorVersion;
    std::uint16_t NumberOfNamedEntries;
    std::uint16_t NumberOfIdEntries;
};

struct ResourceDirectoryEntry {
    std::uint32_t Name;         // a number, or RESOURCE_NAME_IS_STRING | offset of a name
    std::uint32_t OffsetToData; // RESOURCE_DATA_IS_DIRECTORY | offset of a directory, or
                                // the offset of a ResourceDataEntry (offsets from the tree's start)
};

inline constexpr std::uint32_t RESOURCE_NAME_IS_STRING = 0x80000000u;
inline constexpr std::uint32_t RESOURCE_DATA_IS_DIRECTORY = 0x80000000u;
inline constexpr std::uint32_t RESOURCE_OFFSET_MASK = 0x7FFFFFFFu;

struct ResourceDataEntry {
    std::uint32_t OffsetToData; // an RVA, unlike the tree's other offsets
    std::uint32_t Size;
    std::uint32_t CodePage;
    std::uint32_t Reserved;
};

// A resource name: a count of UTF-16 units, then the units, no terminating zero.
struct ResourceNameLength {
    std::uint16_t Length;
};

// The head of every node of a version resource; a UTF-16 key with its zero
// follows, then the value and the children, each on a 4-byte boundary.
struct VersionNodeHeader {
    std::uint16_t wLength; // the whole node, children included
    std::uint16_t wValueLength;
    std::uint16_t wType; // 1 text, 0 binary
};

inline constexpr std::uint32_t FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BDu;

// The value of the root node "VS_VERSION_INFO".
struct FixedFileInfo {
    std::uint32_t dwSignature;
    std::uint32_t dwStrucVersion;
    std::uint32_t dwFileVersionMS; // major << 16 | minor
    std::uint32_t dwFileVersionLS; // build << 16 | revision
    std::uint32_t dwProductVersionMS;
    std::uint32_t dwProductVersionLS;
    std::uint32_t dwFileFlagsMask;
    std::uint32_t dwFileFlags;
    std::uint32_t dwFileOS;
    std::uint32_t dwFileType;
    std::uint32_t dwFileSubtype;
    std::uint32_t dwFileDateMS;
    std::uint32_t dwFileDateLS;
};

#pragma pack(pop)

inline constexpr std::uint16_t DOS_SIGNATURE = 0x5A4D;     // "MZ"
inline constexpr std::uint32_t PE_SIGNATURE = 0x00004550u; // "PE\0\0"
inline constexpr std::uint32_t PE_SIGNATURE_SIZE = 4;
inline constexpr std::uint16_t PE32_MAGIC = 0x10B;
inline constexpr std::uint16_t PE32_PLUS_MAGIC = 0x20B;

// Data directory slots.
inline constexpr std::uint32_t DIRECTORY_EXPORT = 0;
inline constexpr std::uint32_t DIRECTORY_IMPORT = 1;
inline constexpr std::uint32_t DIRECTORY_RESOURCE = 2;
inline constexpr std::uint32_t DIRECTORY_BASE_RELOCATION = 5;

// Section characteristics.
inline constexpr std::uint32_t SECTION_CODE = 0x00000020u;
inline constexpr std::uint32_t SECTION_INITIALIZED_DATA = 0x00000040u;
inline constexpr std::uint32_t SECTION_DISCARDABLE = 0x02000000u;
inline constexpr std::uint32_t SECTION_EXECUTE = 0x20000000u;
inline constexpr std::uint32_t SECTION_READ = 0x40000000u;
inline constexpr std::uint32_t SECTION_WRITE = 0x80000000u;

// ---------------------------------------------------------------- layout checks

static_assert(sizeof(DosHeader) == 64);
static_assert(offsetof(DosHeader, e_magic) == 0x00);
static_assert(offsetof(DosHeader, e_lfanew) == 0x3C);

static_assert(sizeof(FileHeader) == 20);
static_assert(offsetof(FileHeader, Machine) == 0);
static_assert(offsetof(FileHeader, NumberOfSections) == 2);
static_assert(offsetof(FileHeader, TimeDateStamp) == 4);
static_assert(offsetof(FileHeader, PointerToSymbolTable) == 8);
static_assert(offsetof(FileHeader, NumberOfSymbols) == 12);
static_assert(offsetof(FileHeader, SizeOfOptionalHeader) == 16);
static_assert(offsetof(FileHeader, Characteristics) == 18);

static_assert(sizeof(DataDirectory) == 8);
static_assert(offsetof(DataDirectory, VirtualAddress) == 0);
static_assert(offsetof(DataDirectory, Size) == 4);

static_assert(sizeof(OptionalHeader32) == 224);
static_assert(offsetof(OptionalHeader32, Magic) == 0);
static_assert(offsetof(OptionalHeader32, MajorLinkerVersion) == 2);
static_assert(offsetof(OptionalHeader32, SizeOfCode) == 4);
static_assert(offsetof(OptionalHeader32, AddressOfEntryPoint) == 16);
static_assert(offsetof(OptionalHeader32, BaseOfCode) == 20);
static_assert(offsetof(OptionalHeader32, BaseOfData) == 24);
static_assert(offsetof(OptionalHeader32, ImageBase) == 28);
static_assert(offsetof(OptionalHeader32, SectionAlignment) == 32);
static_assert(offsetof(OptionalHeader32, FileAlignment) == 36);
static_assert(offsetof(OptionalHeader32, MajorOperatingSystemVersion) == 40);
static_assert(offsetof(OptionalHeader32, MinorOperatingSystemVersion) == 42);
static_assert(offsetof(OptionalHeader32, MajorImageVersion) == 44);
static_assert(offsetof(OptionalHeader32, MinorImageVersion) == 46);
static_assert(offsetof(OptionalHeader32, MajorSubsystemVersion) == 48);
static_assert(offsetof(OptionalHeader32, MinorSubsystemVersion) == 50);
static_assert(offsetof(OptionalHeader32, Win32VersionValue) == 52);
static_assert(offsetof(OptionalHeader32, SizeOfImage) == 56);
static_assert(offsetof(OptionalHeader32, SizeOfHeaders) == 60);
static_assert(offsetof(OptionalHeader32, CheckSum) == 64);
static_assert(offsetof(OptionalHeader32, Subsystem) == 68);
static_assert(offsetof(OptionalHeader32, DllCharacteristics) == 70);
static_assert(offsetof(OptionalHeader32, SizeOfStackReserve) == 72);
static_assert(offsetof(OptionalHeader32, LoaderFlags) == 88);
static_assert(offsetof(OptionalHeader32, NumberOfRvaAndSizes) == 92);
static_assert(offsetof(OptionalHeader32, DataDirectory) == OPTIONAL_HEADER32_FIXED_SIZE);

static_assert(sizeof(SectionHeader) == 40);
static_assert(offsetof(SectionHeader, Name) == 0);
static_assert(offsetof(SectionHeader, VirtualSize) == 8);
static_assert(offsetof(SectionHeader, VirtualAddress) == 12);
static_assert(offsetof(SectionHeader, SizeOfRawData) == 16);
static_assert(offsetof(SectionHeader, PointerToRawData) == 20);
static_assert(offsetof(SectionHeader, PointerToRelocations) == 24);
static_assert(offsetof(SectionHeader, NumberOfRelocations) == 32);
static_assert(offsetof(SectionHeader, Characteristics) == 36);

static_assert(sizeof(ExportDirectory) == 40);
static_assert(offsetof(ExportDirectory, Name) == 12);
static_assert(offsetof(ExportDirectory, Base) == 16);
static_assert(offsetof(ExportDirectory, NumberOfFunctions) == 20);
static_assert(offsetof(ExportDirectory, NumberOfNames) == 24);
static_assert(offsetof(ExportDirectory, AddressOfFunctions) == 28);
static_assert(offsetof(ExportDirectory, AddressOfNames) == 32);
static_assert(offsetof(ExportDirectory, AddressOfNameOrdinals) == 36);

static_assert(sizeof(ImportDescriptor) == 20);
static_assert(offsetof(ImportDescriptor, Name) == 12);
static_assert(offsetof(ImportDescriptor, FirstThunk) == 16);

static_assert(sizeof(BaseRelocationBlock) == 8);
static_assert(offsetof(BaseRelocationBlock, VirtualAddress) == 0);
static_assert(offsetof(BaseRelocationBlock, SizeOfBlock) == 4);

static_assert(sizeof(ResourceDirectory) == 16);
static_assert(offsetof(ResourceDirectory, NumberOfNamedEntries) == 12);
static_assert(offsetof(ResourceDirectory, NumberOfIdEntries) == 14);

static_assert(sizeof(ResourceDirectoryEntry) == 8);
static_assert(offsetof(ResourceDirectoryEntry, Name) == 0);
static_assert(offsetof(ResourceDirectoryEntry, OffsetToData) == 4);

static_assert(sizeof(ResourceDataEntry) == 16);
static_assert(offsetof(ResourceDataEntry, OffsetToData) == 0);
static_assert(offsetof(ResourceDataEntry, Size) == 4);
static_assert(offsetof(ResourceDataEntry, CodePage) == 8);

static_assert(sizeof(ResourceNameLength) == 2);

static_assert(sizeof(VersionNodeHeader) == 6);
static_assert(offsetof(VersionNodeHeader, wLength) == 0);
static_assert(offsetof(VersionNodeHeader, wValueLength) == 2);
static_assert(offsetof(VersionNodeHeader, wType) == 4);

static_assert(sizeof(FixedFileInfo) == 52);
static_assert(offsetof(FixedFileInfo, dwSignature) == 0);
static_assert(offsetof(FixedFileInfo, dwStrucVersion) == 4);
static_assert(offsetof(FixedFileInfo, dwFileVersionMS) == 8);
static_assert(offsetof(FixedFileInfo, dwFileVersionLS) == 12);
static_assert(offsetof(FixedFileInfo, dwProductVersionMS) == 16);
static_assert(offsetof(FixedFileInfo, dwProductVersionLS) == 20);

} // namespace pe::format
