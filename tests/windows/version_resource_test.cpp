/*
 * These tests read the built desktop executable as a file and check what the build embedded in it.
 * That covers the stack reserve in its PE header, the version resource strings and fixed version
 * numbers, the icon group and its images, and the application manifest. version_block returns the
 * raw version block, or an empty vector when the file has none or it cannot be read. The
 * ExecutableResources fixture maps the executable as a resource-only data file for each test, so
 * its code never runs, and looks resources up in US English only.
 */
#include "platform/win32/wide_text.h"
#include "windows/wine.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorna {
namespace {

std::vector<unsigned char> version_block() {
    const std::wstring exe = testing_support::desktop_executable();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    std::vector<unsigned char> block(size);
    // A size of 0 means there is no version resource. A failed read also clears the block, so
    // callers only need to test for empty.
    if (size == 0 || !GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) block.clear();
    return block;
}

TEST(ExecutableImage, TheMainThreadReservesOneMebibyteOfStack) {
    std::ifstream in(std::filesystem::path(testing_support::desktop_executable()), std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads up to 8 bytes little-endian, stopping at the end of the image, so a read past the end
    // gives the bytes that exist or zero. For example, bytes 0B 02 give 0x20B.
    const auto number = [&](std::size_t at, std::size_t bytes) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes && at + i < image.size(); ++i) {
            value |= std::uint64_t(static_cast<unsigned char>(image[at + i])) << (8 * i);
        }
        return value;
    };
    ASSERT_GT(image.size(), 0x40u);
    // Offset 0x3C of the DOS header holds the file offset of the "PE\0\0" signature.
    const std::size_t pe = number(0x3c, 4);
    ASSERT_EQ(image.substr(pe, 4), std::string("PE\0\0", 4));
    // The optional header follows the 4-byte signature and the 20-byte COFF file header. In the
    // PE32+ layout, SizeOfStackReserve is the 8-byte field at offset 72.
    const std::size_t optional_header = pe + 24;
    ASSERT_EQ(number(optional_header, 2), 0x20bu) << "PE32+";
    EXPECT_EQ(number(optional_header + 72, 8), 1'048'576u) << "SizeOfStackReserve";
}

TEST(VersionResource, StringsReadBackInUsEnglish) {
    auto block = version_block();
    ASSERT_FALSE(block.empty()) << "no version resource in " << to_utf8_lossy(testing_support::desktop_executable());

    struct Translation {
        WORD language, code_page;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    // There must be exactly one language and code-page pair: 1033, US English, with code page
    // 1200.
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length));
    ASSERT_EQ(length, sizeof(Translation));
    EXPECT_EQ(translations->language, 1033);
    EXPECT_EQ(translations->code_page, 1200);

    const std::pair<const wchar_t*, const wchar_t*> strings[] = {
        {L"ProductName", L"VORNA-1"},  {L"FileDescription", L"VORNA-1"}, {L"FileVersion", L"2.0.0"},
        {L"ProductVersion", L"2.0.0"}, {L"CompanyName", L"Quillaster"},
    };
    for (const auto& [name, expected] : strings) {
        wchar_t* value = nullptr;
        UINT chars = 0;
        // The string-table key is those two numbers in hex, 0409 and 04B0.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &chars))
            << to_utf8_lossy(name);
        EXPECT_EQ(std::wstring(value), expected) << to_utf8_lossy(name);
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word of each MS field is the major version and the low word the minor, so
    // 0x00020000 is 2.0. The zero LS field completes 2.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
}

class ExecutableResources : public testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExW(testing_support::desktop_executable().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override { FreeLibrary(module_); }

    // Returns an empty view when there is no US-English resource of that type and name. The view
    // points into the mapped module, so it is valid only until TearDown frees it.
    std::string_view resource(const wchar_t* type, const wchar_t* name) const {
        const HRSRC found = FindResourceExW(module_, type, name, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        if (!found) return {};
        const HGLOBAL loaded = LoadResource(module_, found);
        return {static_cast<const char*>(LockResource(loaded)), SizeofResource(module_, found)};
    }

    HMODULE module_ = nullptr;
};

TEST_F(ExecutableResources, IconGroup32512HoldsFourPngImages) {
    const auto group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(32512));
    // The 6-byte group header ends with the entry count, at offset 4.
    ASSERT_GE(group.size(), 6u);
#pragma pack(push, 2)
    // Packed to 2 bytes so each entry is 14 bytes, matching the stored layout.
    struct GroupEntry {
        BYTE width, height, colours, reserved;
        WORD planes, bits;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    const auto count = *reinterpret_cast<const WORD*>(group.data() + 4);
    ASSERT_EQ(count, 4);
    ASSERT_EQ(group.size(), 6u + count * sizeof(GroupEntry));
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const GroupEntry*>(group.data() + 6 + i * sizeof(GroupEntry));
        // A stored width or height of 0 means 256. The entries must run 16, 32, 48 and 256 in that
        // order, each with 32 bits per pixel.
        EXPECT_EQ(entry->width == 0 ? 256 : entry->width, sizes[i]);
        EXPECT_EQ(entry->height == 0 ? 256 : entry->height, sizes[i]);
        EXPECT_EQ(entry->bits, 32);
        const auto image = resource(RT_ICON, MAKEINTRESOURCEW(entry->id));
        // Each image must be exactly the size its entry records and must begin with the PNG
        // signature.
        ASSERT_EQ(image.size(), entry->bytes);
        EXPECT_TRUE(image.starts_with("\x89PNG\r\n\x1a\n")) << "image " << i;
    }
}

TEST_F(ExecutableResources, ManifestDependsOnCommonControlsSixOnly) {
    const std::string manifest(resource(RT_MANIFEST, MAKEINTRESOURCEW(1)));
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("processorArchitecture=\"*\""), std::string::npos);
    EXPECT_NE(manifest.find("language=\"*\""), std::string::npos);
    std::size_t dependencies = 0;
    // Occurrences of "<dependency>" are counted, so the common-controls dependency must be the
    // only one. The absence of trustInfo means the manifest makes no request about execution
    // level.
    for (auto at = manifest.find("<dependency>"); at != std::string::npos; at = manifest.find("<dependency>", at + 1)) {
        ++dependencies;
    }
    EXPECT_EQ(dependencies, 1u);
    EXPECT_EQ(manifest.find("trustInfo"), std::string::npos);
}

}  // namespace
}  // namespace vorna
