// What the built module exports and imports, read from the file itself: the
// dynamic symbol table, version definitions and dynamic entries of the ELF
// shared object, or the export, import and resource directories of the PE
// DLL.
#include <gtest/gtest.h>

#include "plorn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every export and its ordinal, as src/libplorn.def lists them.
const std::map<std::string, unsigned> kExports = {
#define PLORN_EXPORT(name, ordinal) {#name, ordinal},
#include "plorn_exports.h"
#undef PLORN_EXPORT
};

std::set<std::string> exportNames() {
    std::set<std::string> names;
    for (const auto &entry : kExports) {
        names.insert(entry.first);
    }
    return names;
}

// A little-endian image with bounds-checked reads.
class Image {
  public:
    explicit Image(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t size() const { return bytes_.size(); }
    uint64_t read(uint64_t at, unsigned width) const {
        if (at + width > bytes_.size() || at + width < at) {
            throw std::out_of_range("read past the end of the image");
        }
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            value |= uint64_t(static_cast<unsigned char>(bytes_[at + i]))
                     << (8 * i);
        }
        return value;
    }
    uint32_t u16(uint64_t at) const { return uint32_t(read(at, 2)); }
    uint32_t u32(uint64_t at) const { return uint32_t(read(at, 4)); }
    uint64_t u64(uint64_t at) const { return read(at, 8); }
    std::string text(uint64_t at) const {
        std::string s;
        for (char c; (c = char(read(at, 1))) != '\0'; ++at) {
            s.push_back(c);
        }
        return s;
    }
    bool startsWith(const char *magic, size_t length) const {
        return bytes_.size() >= length &&
               std::memcmp(bytes_.data(), magic, length) == 0;
    }

  private:
    std::string bytes_;
};

// ---- ELF ---------------------------------------------------------------

struct ElfSymbol {
    std::string name;
    bool defined;
    bool absolute;
    unsigned type, binding, visibility;
    unsigned version = 0; // index into the version definitions
};

struct ElfModule {
    std::vector<ElfSymbol> dynamicSymbols;
    std::vector<std::string> needed;
    std::string soname;
    std::map<unsigned, std::string> versions; // index -> name, base excluded
    std::vector<std::string> sectionNames;
    std::map<uint64_t, uint64_t> dynamic;        // tag -> value, once each
    std::map<unsigned, unsigned> programHeaders; // type -> flags
    std::map<unsigned, uint32_t> gnuProperties;  // type -> 32-bit value
};

// The 32-bit properties of a .note.gnu.property section: the control-flow
// protection that every object linked into the module was compiled with.
void readGnuProperties(const Image &image, uint64_t offset, uint64_t size,
                       ElfModule &module) {
    constexpr unsigned kGnuPropertyNote = 5;
    for (uint64_t note = offset; note + 12 <= offset + size;) {
        uint32_t nameSize = image.u32(note), descSize = image.u32(note + 4);
        uint64_t desc = note + 12 + ((nameSize + 3) & ~3u);
        if (image.u32(note + 8) == kGnuPropertyNote &&
            image.text(note + 12) == "GNU") {
            for (uint64_t p = desc; p + 8 <= desc + descSize;) {
                uint32_t type = image.u32(p), length = image.u32(p + 4);
                if (length == 4) {
                    module.gnuProperties[type] = image.u32(p + 8);
                }
                p += 8 + ((length + 7) & ~7u);
            }
        }
        note = desc + ((descSize + 7) & ~7u);
    }
}

ElfModule readElf(const Image &image) {
    constexpr unsigned kDynamic = 6, kDynsym = 11, kNeeded = 1, kSoname = 14;
    constexpr unsigned kNote = 7;
    constexpr unsigned kVerdef = 0x6ffffffd, kVersym = 0x6fffffff;
    constexpr unsigned kAbsolute = 0xfff1, kBaseVersion = 1;
    ElfModule module;
    std::vector<unsigned> versym;
    uint64_t shoff = image.u64(0x28);
    unsigned shentsize = image.u16(0x3a), shnum = image.u16(0x3c);
    auto section = [&](unsigned i) { return shoff + uint64_t(i) * shentsize; };
    uint64_t sectionNames = image.u64(section(image.u16(0x3e)) + 24);
    for (unsigned i = 0; i < shnum; ++i) {
        uint64_t sh = section(i);
        unsigned type = image.u32(sh + 4);
        uint64_t offset = image.u64(sh + 24), size = image.u64(sh + 32);
        uint64_t strings = image.u64(section(image.u32(sh + 40)) + 24);
        module.sectionNames.push_back(image.text(sectionNames + image.u32(sh)));
        if (type == kNote &&
            module.sectionNames.back() == ".note.gnu.property") {
            readGnuProperties(image, offset, size, module);
        } else if (type == kDynsym) {
            // Entry 0 is the reserved null symbol.
            for (uint64_t at = offset + 24; at < offset + size; at += 24) {
                unsigned info = image.read(at + 4, 1);
                unsigned index = image.u16(at + 6);
                module.dynamicSymbols.push_back(
                    {image.text(strings + image.u32(at)), index != 0,
                     index == kAbsolute, info & 0xf, info >> 4,
                     unsigned(image.read(at + 5, 1)) & 3});
            }
        } else if (type == kVersym) {
            // One entry per dynamic symbol, null symbol included; the top
            // bit marks a hidden version.
            for (uint64_t at = offset + 2; at < offset + size; at += 2) {
                versym.push_back(image.u16(at) & 0x7fff);
            }
        } else if (type == kVerdef) {
            for (uint64_t at = offset;; at += image.u32(at + 16)) {
                unsigned flags = image.u16(at + 2), index = image.u16(at + 4);
                uint64_t aux = at + image.u32(at + 12);
                if ((flags & kBaseVersion) == 0) {
                    module.versions[index] =
                        image.text(strings + image.u32(aux));
                }
                if (image.u32(at + 16) == 0) {
                    break;
                }
            }
        } else if (type == kDynamic) {
            for (uint64_t at = offset; at < offset + size; at += 16) {
                uint64_t tag = image.u64(at);
                module.dynamic.emplace(tag, image.u64(at + 8));
                if (tag == kNeeded) {
                    module.needed.push_back(
                        image.text(strings + image.u64(at + 8)));
                } else if (tag == kSoname) {
                    module.soname = image.text(strings + image.u64(at + 8));
                }
            }
        }
    }
    uint64_t phoff = image.u64(0x20);
    unsigned phentsize = image.u16(0x36), phnum = image.u16(0x38);
    for (unsigned i = 0; i < phnum; ++i) {
        uint64_t ph = phoff + uint64_t(i) * phentsize;
        module.programHeaders[image.u32(ph)] = image.u32(ph + 4);
    }
    for (size_t i = 0; i < module.dynamicSymbols.size() && i < versym.size();
         ++i) {
        module.dynamicSymbols[i].version = versym[i];
    }
    return module;
}

// ---- PE ----------------------------------------------------------------

struct PeModule {
    std::string name;
    uint32_t dllCharacteristics = 0;
    uint32_t linkTimeStamp = 0;
    uint32_t coffSymbols = 0; // the COFF symbol table that strip removes
    std::vector<std::string> sectionNames;
    std::string versionResource; // the RT_VERSION data, UTF-16LE bytes
    bool hasResources = false;
    std::map<std::string, unsigned> exports; // name -> ordinal
    unsigned exportedAddresses = 0;
    std::vector<std::string> exportsOutsideCode;
    std::map<std::string, std::set<std::string>> imports; // dll -> functions
    bool delayImports = false;
};

PeModule readPe(const Image &image) {
    constexpr uint32_t kExecutable = 0x20000000;
    PeModule module;
    uint64_t pe = image.u32(0x3c);
    if (image.u32(pe) != 0x4550 || image.u16(pe + 4) != 0x8664) {
        throw std::runtime_error("not an x86-64 PE image");
    }
    unsigned sections = image.u16(pe + 6);
    module.linkTimeStamp = image.u32(pe + 8);
    module.coffSymbols = image.u32(pe + 12);
    uint64_t optional = pe + 24;
    if (image.u16(optional) != 0x20b) {
        throw std::runtime_error("not a PE32+ image");
    }
    module.dllCharacteristics = image.u16(optional + 70);
    uint64_t table = optional + image.u16(pe + 20);
    auto directory = [&](unsigned i) {
        return std::make_pair(image.u32(optional + 112 + 8 * i),
                              image.u32(optional + 116 + 8 * i));
    };
    auto sectionOf = [&](uint32_t rva) -> uint64_t {
        for (unsigned i = 0; i < sections; ++i) {
            uint64_t s = table + 40 * i;
            uint32_t start = image.u32(s + 12);
            uint32_t length = std::max(image.u32(s + 8), image.u32(s + 16));
            if (rva >= start && rva < start + length) {
                return s;
            }
        }
        throw std::out_of_range("address outside every section");
    };
    auto at = [&](uint32_t rva) -> uint64_t {
        uint64_t s = sectionOf(rva);
        return rva - image.u32(s + 12) + image.u32(s + 20);
    };

    auto [exportRva, exportSize] = directory(0);
    if (exportRva != 0) {
        uint64_t dir = at(exportRva);
        module.name = image.text(at(image.u32(dir + 12)));
        unsigned base = image.u32(dir + 16);
        module.exportedAddresses = image.u32(dir + 20);
        unsigned names = image.u32(dir + 24);
        uint64_t functions = at(image.u32(dir + 28));
        uint64_t nameTable = at(image.u32(dir + 32));
        uint64_t ordinals = at(image.u32(dir + 36));
        for (unsigned i = 0; i < names; ++i) {
            std::string name = image.text(at(image.u32(nameTable + 4 * i)));
            unsigned index = image.u16(ordinals + 2 * i);
            module.exports[name] = base + index;
            uint32_t rva = image.u32(functions + 4 * index);
            bool forwarded = rva >= exportRva && rva < exportRva + exportSize;
            if (forwarded ||
                (image.u32(sectionOf(rva) + 36) & kExecutable) == 0) {
                module.exportsOutsideCode.push_back(name);
            }
        }
    }

    auto [importRva, importSize] = directory(1);
    (void)importSize;
    for (uint64_t d = importRva ? at(importRva) : 0;
         importRva != 0 && image.u32(d + 12) != 0; d += 20) {
        std::string dll = image.text(at(image.u32(d + 12)));
        uint32_t thunks = image.u32(d) ? image.u32(d) : image.u32(d + 16);
        auto &functions = module.imports[dll];
        for (uint64_t t = at(thunks); image.u64(t) != 0; t += 8) {
            uint64_t entry = image.u64(t);
            functions.insert(entry >> 63 ? "#" + std::to_string(entry & 0xffff)
                                         : image.text(at(uint32_t(entry) + 2)));
        }
    }
    module.delayImports = directory(13).first != 0;

    for (unsigned i = 0; i < sections; ++i) {
        std::string name;
        for (unsigned c = 0; c < 8; ++c) {
            char ch = char(image.read(table + 40 * i + c, 1));
            if (ch == '\0') {
                break;
            }
            name.push_back(ch);
        }
        module.sectionNames.push_back(name);
    }

    // The resource tree: type, then name, then language. The version
    // resource is type 16 (RT_VERSION); its first name and language are
    // the ones Windows shows.
    auto [resourceRva, resourceSize] = directory(2);
    (void)resourceSize;
    if (resourceRva != 0) {
        module.hasResources = true;
        uint64_t root = at(resourceRva);
        auto entries = [&](uint64_t dir) {
            return image.u16(dir + 12) + image.u16(dir + 14);
        };
        constexpr uint32_t kSubdirectory = 0x80000000, kVersion = 16;
        for (unsigned e = 0; e < entries(root); ++e) {
            uint64_t entry = root + 16 + 8 * e;
            if (image.u32(entry) != kVersion) {
                continue;
            }
            uint32_t next = image.u32(entry + 4);
            // Two levels down, each time the first entry.
            for (int level = 0; level < 2 && (next & kSubdirectory); ++level) {
                next = image.u32(root + (next & ~kSubdirectory) + 16 + 4);
            }
            if (next & kSubdirectory) {
                break;
            }
            uint64_t data = root + next;
            uint64_t from = at(image.u32(data));
            for (uint32_t b = 0; b < image.u32(data + 4); ++b) {
                module.versionResource.push_back(char(image.read(from + b, 1)));
            }
        }
    }
    return module;
}

std::string utf16(const std::string &ascii) {
    std::string wide;
    for (char c : ascii) {
        wide.push_back(c);
        wide.push_back('\0');
    }
    return wide;
}

// The value of one string of a version resource: the key in UTF-16, its
// NUL, padding to a 32-bit boundary, then the value up to its NUL.
std::string versionString(const std::string &resource, const std::string &key) {
    std::string needle = utf16(key) + std::string(2, '\0');
    size_t at = resource.find(needle);
    if (at == std::string::npos) {
        return "<" + key + " missing>";
    }
    at += needle.size();
    while (at % 4 != 0) {
        at += 1;
    }
    std::string value;
    for (; at + 1 < resource.size() && (resource[at] || resource[at + 1]);
         at += 2) {
        value.push_back(resource[at + 1] ? '?' : resource[at]);
    }
    return value;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

class BuiltModule : public testing::Test {
  protected:
    Image image{PLORN_MODULE_PATH};
    bool isPe() const { return image.startsWith("MZ", 2); }
    bool isElf() const {
        return image.startsWith("\x7f"
                                "ELF\x02\x01",
                                6);
    }
};

TEST_F(BuiltModule, HasThePlatformsFormat) {
#if defined(_WIN32)
    EXPECT_TRUE(isPe()) << PLORN_MODULE_PATH;
#else
    EXPECT_TRUE(isElf()) << PLORN_MODULE_PATH;
#endif
}

TEST_F(BuiltModule, ExportsExactlyTheListedFunctions) {
    if (isPe()) {
        PeModule dll = readPe(image);
        EXPECT_EQ(dll.name, "libplorn.dll");
        EXPECT_EQ(dll.exports, kExports);
        // No export by ordinal alone, no data, no forwarder.
        EXPECT_EQ(dll.exportedAddresses, kExports.size());
        EXPECT_EQ(dll.exportsOutsideCode, std::vector<std::string>{});
    } else if (isElf()) {
        ElfModule so = readElf(image);
        std::set<std::string> defined;
        for (const ElfSymbol &symbol : so.dynamicSymbols) {
            // The linker defines one absolute symbol per version node.
            bool versionNode = symbol.absolute && symbol.type == 1 &&
                               so.versions.count(symbol.version) &&
                               so.versions.at(symbol.version) == symbol.name;
            // Some linkers (64-bit ARM's) put a local section symbol in the
            // dynamic table; a local symbol binds nothing outside.
            constexpr unsigned kLocal = 0, kSection = 3;
            bool sectionSymbol =
                symbol.binding == kLocal && symbol.type == kSection;
            if (symbol.defined && !versionNode && !sectionSymbol) {
                SCOPED_TRACE(symbol.name);
                defined.insert(symbol.name);
                EXPECT_EQ(symbol.type, 2u) << "not a function";
                EXPECT_EQ(symbol.binding, 1u) << "not global";
                EXPECT_EQ(symbol.visibility, 0u) << "not default visibility";
            }
        }
        EXPECT_EQ(defined, exportNames());
    } else {
        FAIL() << "neither PE nor ELF: " << PLORN_MODULE_PATH;
    }
}

TEST_F(BuiltModule, ImportsOnlyTheSystemRuntime) {
    if (isPe()) {
        PeModule dll = readPe(image);
        std::set<std::string> dlls;
        std::set<std::string> runtime;
        for (const auto &entry : dll.imports) {
            dlls.insert(lower(entry.first));
            if (lower(entry.first) == "msvcrt.dll") {
                runtime = entry.second;
            }
        }
        EXPECT_EQ(dlls, (std::set<std::string>{"kernel32.dll", "msvcrt.dll"}));
        EXPECT_FALSE(dll.delayImports);
        // The streams, conversions and sort are msvcrt.dll's own, and input
        // is discarded with its fflush.
        for (const char *name : {"printf", "scanf", "getchar", "puts", "fflush",
                                 "qsort", "strcmp"}) {
            EXPECT_TRUE(runtime.count(name)) << name << " is not msvcrt's";
        }
    } else if (isElf()) {
        ElfModule so = readElf(image);
        std::vector<std::string> needed = so.needed;
#if defined(PLORN_SANITIZED)
        // A sanitizer build links its runtimes and what they need; only the
        // release module is held to the C runtime alone.
        needed.erase(std::remove_if(needed.begin(), needed.end(),
                                    [](const std::string &name) {
                                        for (const char *runtime :
                                             {"libasan.", "libubsan.",
                                              "libtsan.", "libstdc++.",
                                              "libm."}) {
                                            if (name.rfind(runtime, 0) == 0) {
                                                return true;
                                            }
                                        }
                                        return false;
                                    }),
                     needed.end());
#endif
#if defined(__aarch64__)
        // There the stack protector's guard, __stack_chk_guard, is the
        // dynamic loader's.
        EXPECT_EQ(needed, (std::vector<std::string>{"libc.so.6",
                                                    "ld-linux-aarch64.so.1"}));
#else
        EXPECT_EQ(needed, std::vector<std::string>{"libc.so.6"});
#endif
        for (const ElfSymbol &symbol : so.dynamicSymbols) {
            // Nothing of the C++ runtime or its unwinder.
            const std::string &n = symbol.name;
            EXPECT_FALSE(n.rfind("_Z", 0) == 0 || n.rfind("_Unwind", 0) == 0 ||
                         n.rfind("__gxx_", 0) == 0 ||
                         (n.rfind("__cxa_", 0) == 0 && n != "__cxa_finalize"))
                << n;
        }
    } else {
        FAIL() << "neither PE nor ELF: " << PLORN_MODULE_PATH;
    }
}

// What the loader and the runtime enforce for the module: on Linux full
// RELRO (relocations read-only and bound at load), a stack that is not
// executable, a stack protector, the C runtime's checked calls, the
// control-flow protection marks of the architecture and stack clash
// protection; on Windows ASLR with high entropy and NX.
TEST_F(BuiltModule, CarriesThePlatformsHardening) {
    if (isPe()) {
        constexpr uint32_t kHighEntropy = 0x20, kDynamicBase = 0x40,
                           kNxCompatible = 0x100;
        uint32_t flags = readPe(image).dllCharacteristics;
        EXPECT_TRUE(flags & kHighEntropy) << "no high-entropy ASLR";
        EXPECT_TRUE(flags & kDynamicBase) << "no ASLR";
        EXPECT_TRUE(flags & kNxCompatible) << "not NX-compatible";
        return;
    }
    ASSERT_TRUE(isElf()) << PLORN_MODULE_PATH;
    constexpr unsigned kGnuStack = 0x6474e551, kGnuRelro = 0x6474e552;
    constexpr unsigned kExecutable = 1;
    constexpr uint64_t kFlags = 30, kFlags1 = 0x6ffffffb, kBindNow = 8,
                       kNow = 1;
    ElfModule so = readElf(image);
    EXPECT_TRUE(so.programHeaders.count(kGnuRelro)) << "no RELRO segment";
    ASSERT_TRUE(so.programHeaders.count(kGnuStack)) << "no GNU_STACK";
    EXPECT_FALSE(so.programHeaders[kGnuStack] & kExecutable)
        << "executable stack";
    EXPECT_TRUE((so.dynamic[kFlags] & kBindNow) || (so.dynamic[kFlags1] & kNow))
        << "relocations not bound at load: RELRO is partial";
    std::set<std::string> imported;
    for (const ElfSymbol &symbol : so.dynamicSymbols) {
        if (!symbol.defined) {
            imported.insert(symbol.name);
        }
    }
    EXPECT_TRUE(imported.count("__stack_chk_fail")) << "no stack protector";
#if defined(PLORN_MODULE_FORTIFIED)
    // The prompts and numbered item prompts go through the checked forms.
    EXPECT_TRUE(imported.count("__printf_chk")) << "not fortified";
    EXPECT_FALSE(imported.count("printf")) << "an unchecked printf";
#endif
#if defined(PLORN_MODULE_CF_PROTECTION)
#if defined(__x86_64__)
    constexpr unsigned kFeatures = 0xc0000002, kWanted = 1 | 2; // IBT, SHSTK
#elif defined(__aarch64__)
    constexpr unsigned kFeatures = 0xc0000000, kWanted = 1 | 2; // BTI, PAC
#endif
    EXPECT_EQ(so.gnuProperties[kFeatures] & kWanted, kWanted)
        << "control-flow protection marks missing";
#endif
#if defined(PLORN_STACK_FRAME_PATH) &&                                         \
    (defined(__x86_64__) || defined(__aarch64__))
    // No frame of the module reaches a page, so it has no probe to find:
    // a frame of many pages compiled with its options must have them.
    std::ifstream in(PLORN_STACK_FRAME_PATH, std::ios::binary);
    std::string frame(std::istreambuf_iterator<char>(in), {});
#if defined(__x86_64__)
    // orq $0x0,(%rsp)
    const std::string probe("\x48\x83\x0c\x24\x00", 5);
#elif defined(__aarch64__)
    // str xzr, [sp, #1024]
    const std::string probe("\xff\x03\x02\xf9", 4);
#endif
    EXPECT_NE(frame.find(probe), std::string::npos)
        << "no stack clash probe in " << PLORN_STACK_FRAME_PATH;
#endif
}

const std::string kMajor = std::to_string(PLORN_VERSION_MAJOR);

// The names a host binds to carry the major version: the SONAME that the
// dynamic linker records in every program linked with the library, and
// the version node of every export.
TEST_F(BuiltModule, NamesItsMajorVersion) {
    if (isPe()) {
        // A DLL's name has no version; its resource carries it instead.
        EXPECT_EQ(readPe(image).name, "libplorn.dll");
    } else if (isElf()) {
        ElfModule so = readElf(image);
        EXPECT_EQ(so.soname, "libplorn.so." + kMajor);
        ASSERT_EQ(so.versions.size(), 1u);
        EXPECT_EQ(so.versions.begin()->second, "PLORN_" + kMajor);
        for (const ElfSymbol &symbol : so.dynamicSymbols) {
            if (symbol.defined && exportNames().count(symbol.name)) {
                EXPECT_EQ(symbol.version, so.versions.begin()->first)
                    << symbol.name << " is not in node PLORN_" << kMajor;
            }
        }
    } else {
        FAIL() << "neither PE nor ELF: " << PLORN_MODULE_PATH;
    }
}

TEST_F(BuiltModule, CarriesItsVersionResource) {
    if (!isPe()) {
        GTEST_SKIP() << "only a DLL has a version resource";
    }
    PeModule dll = readPe(image);
    ASSERT_TRUE(dll.hasResources);
    ASSERT_FALSE(dll.versionResource.empty()) << "no RT_VERSION resource";
    const std::string &r = dll.versionResource;
    EXPECT_EQ(versionString(r, "FileVersion"), PLORN_VERSION);
    EXPECT_EQ(versionString(r, "ProductVersion"), PLORN_VERSION);
    EXPECT_EQ(versionString(r, "ProductName"), "libplorn");
    EXPECT_EQ(versionString(r, "OriginalFilename"), "libplorn.dll");
    EXPECT_NE(versionString(r, "FileDescription").find("libplorn"),
              std::string::npos);
    EXPECT_NE(versionString(r, "LegalCopyright").find("MIT"),
              std::string::npos);
    // VS_FIXEDFILEINFO: its signature, then the file version as two
    // 32-bit halves, major << 16 | minor and patch << 16.
    size_t fixed = r.find(std::string("\xbd\x04\xef\xfe", 4));
    ASSERT_NE(fixed, std::string::npos) << "no VS_FIXEDFILEINFO";
    auto word = [&](size_t at) {
        uint32_t v = 0;
        for (unsigned i = 0; i < 4; ++i) {
            v |= uint32_t(static_cast<unsigned char>(r.at(at + i))) << (8 * i);
        }
        return v;
    };
    EXPECT_EQ(word(fixed + 8),
              uint32_t(PLORN_VERSION_MAJOR) << 16 | PLORN_VERSION_MINOR);
    EXPECT_EQ(word(fixed + 12), uint32_t(PLORN_VERSION_PATCH) << 16);
}

// What a release build ships: no debug information, no symbol table beyond
// the dynamic one, no link time stamp (so that two builds are the same).
TEST_F(BuiltModule, ShipsStrippedAndWithoutTimeStamp) {
#if !defined(PLORN_MODULE_STRIPPED)
    GTEST_SKIP() << "not a release build";
#endif
    std::vector<std::string> names;
    if (isPe()) {
        PeModule dll = readPe(image);
        EXPECT_EQ(dll.linkTimeStamp, 0u);
        EXPECT_EQ(dll.coffSymbols, 0u);
        names = dll.sectionNames;
    } else if (isElf()) {
        names = readElf(image).sectionNames;
        EXPECT_EQ(std::count(names.begin(), names.end(), ".symtab"), 0);
    }
    for (const std::string &name : names) {
        // A PE section name of "/<n>" is a long name: only debug sections
        // have one in a mingw-w64 DLL.
        EXPECT_FALSE(name.rfind(".debug", 0) == 0 || name.rfind("/", 0) == 0)
            << name;
    }
}

} // namespace
