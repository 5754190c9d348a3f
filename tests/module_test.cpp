// What the built module exports and imports, read from the file itself: the
// dynamic symbol table and DT_NEEDED entries of the ELF shared object, or the
// export and import directories of the PE DLL.
#include <gtest/gtest.h>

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

// The exports and their ordinals, in the ascending byte order of the names.
const std::map<std::string, unsigned> kExports = {
    {"compIntDec", 1},
    {"compIntInc", 2},
    {"compare4dec", 3},
    {"compare4inc", 4},
    {"getArrayOfInts", 5},
    {"getChar", 6},
    {"getExpressionV1", 7},
    {"getExpressionV2", 8},
    {"getFloat", 9},
    {"getInt", 10},
    {"getStringV1", 11},
    {"getStringV2", 12},
    {"sortIntArrayDec", 13},
    {"sortIntArrayInc", 14},
    {"sortStringArrayDec", 15},
    {"sortStringArrayInc", 16},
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
    unsigned type, binding, visibility;
};

struct ElfModule {
    std::vector<ElfSymbol> dynamicSymbols;
    std::vector<std::string> needed;
};

ElfModule readElf(const Image &image) {
    constexpr unsigned kDynamic = 6, kDynsym = 11, kNeeded = 1;
    ElfModule module;
    uint64_t shoff = image.u64(0x28);
    unsigned shentsize = image.u16(0x3a), shnum = image.u16(0x3c);
    auto section = [&](unsigned i) { return shoff + uint64_t(i) * shentsize; };
    for (unsigned i = 0; i < shnum; ++i) {
        uint64_t sh = section(i);
        unsigned type = image.u32(sh + 4);
        uint64_t offset = image.u64(sh + 24), size = image.u64(sh + 32);
        uint64_t strings = image.u64(section(image.u32(sh + 40)) + 24);
        if (type == kDynsym) {
            // Entry 0 is the reserved null symbol.
            for (uint64_t at = offset + 24; at < offset + size; at += 24) {
                unsigned info = image.read(at + 4, 1);
                module.dynamicSymbols.push_back(
                    {image.text(strings + image.u32(at)),
                     image.u16(at + 6) != 0, info & 0xf, info >> 4,
                     unsigned(image.read(at + 5, 1)) & 3});
            }
        } else if (type == kDynamic) {
            for (uint64_t at = offset; at < offset + size; at += 16) {
                if (image.u64(at) == kNeeded) {
                    module.needed.push_back(
                        image.text(strings + image.u64(at + 8)));
                }
            }
        }
    }
    return module;
}

// ---- PE ----------------------------------------------------------------

struct PeModule {
    std::string name;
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
    uint64_t optional = pe + 24;
    if (image.u16(optional) != 0x20b) {
        throw std::runtime_error("not a PE32+ image");
    }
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
    return module;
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

TEST_F(BuiltModule, ExportsExactlyTheSixteenFunctions) {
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
            if (symbol.defined) {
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
        EXPECT_EQ(so.needed, std::vector<std::string>{"libc.so.6"});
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

} // namespace
