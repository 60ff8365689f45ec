#include "engine/Material.h"
#include "engine/Picture.h"
#include "engine/Resources.h"
#include "engine/ui/Loader.h"
#include "engine/ui/Package.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using engine::Picture;
using engine::Resources;
using scmj::testing::TempFolder;

namespace {

// A picture whose every pixel tells where it is: red = x, green = y, blue 0x40, opaque.
Picture Gradient(int32_t width, int32_t height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The casts keep the low eight bits, so positions are told apart only up to 256 pixels
            // a side.
            picture.pixels.insert(picture.pixels.end(),
                                  {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x40, 0xFF});
        }
    }
    return picture;
}

// Creates the parent folders first, because an ofstream does not make them. An empty vector still
// leaves an empty file.
void Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The first bytes of a PNG file: signature and header chunk of the given size, nothing after.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height}) {
        // PNG numbers are big-endian: 256 is written as 00 00 01 00.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    return bytes;
}

class PictureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(assets.Path());
        engine::ui::Package::RemoveAllPackages();
    }
    void TearDown() override {
        engine::ui::Package::RemoveAllPackages();
        // The root outlives the fixture, so it goes back to the common assets for tests that run
        // later in this process.
        Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
    }
    TempFolder assets;
};

}  // namespace

TEST_F(PictureFixture, APngLoadsByPathWithItsSizeAndPixelsOnce) {
    Write(assets / "ui/Basic/icon.png", Gradient(19, 16).EncodePng());
    auto picture = Resources::LoadPicture("ui/Basic/icon");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width, 19);
    EXPECT_EQ(picture->height, 16);
    ASSERT_EQ(picture->Pixels().size(), 19u * 16u * 4u);
    EXPECT_EQ(picture->PixelAt(0, 0), 0x000040FFu);
    // Channels are packed red first: x = 18 is 0x12 and y = 15 is 0x0F.
    EXPECT_EQ(picture->PixelAt(18, 15), 0x120F40FFu);  // rows run from the top
    // Column 19 is one past the last; it reads as 0 and does not run on into the next row.
    EXPECT_EQ(picture->PixelAt(19, 0), 0u);
    // This compares pointers, so two loads of one path must share one object.
    EXPECT_EQ(Resources::LoadPicture("ui/Basic/icon.png"), Resources::LoadPicture("ui/Basic/icon.png"));
}

TEST_F(PictureFixture, WhatCannotBeDecodedIsAnAbsentPicture) {
    Write(assets / "header-only.png", PngHeaderOnly(256, 64));
    Write(assets / "huge.png", PngHeaderOnly(100000, 4));
    std::ofstream(assets / "text.png") << "not a picture";
    Write(assets / "empty.png", {});
    // The last two paths lead out of the resource root; "missing" was never written.
    for (const char* path : {"header-only", "huge", "text", "empty", "missing", "../outside", "/etc/passwd"}) {
        EXPECT_EQ(Resources::LoadPicture(path), nullptr) << path;
    }
}

TEST_F(PictureFixture, LoadersAndMaterialsCarryTheDecodedPictureAndItsSize) {
    // The file is twice the 19 by 16 declared below, so the checks can tell which size was used.
    // This write also creates the ui folder that the JSON file needs.
    Write(assets / "ui/Basic/diamond.png", Gradient(38, 32).EncodePng());
    std::ofstream(assets / "ui/Basic.json") << R"({"items": {
        "img_icon_diamond": {"type": "image", "file": "ui/Basic/diamond.png", "width": 19, "height": 16},
        "img_plain": {"type": "image", "file": "ui/Basic/diamond.png"},
        "img_gone": {"type": "image", "file": "ui/Basic/gone.png"}}})";

    engine::ui::Loader sized;
    sized.SetUrl("ui://Basic/img_icon_diamond");
    ASSERT_NE(sized.GetPicture(), nullptr);
    EXPECT_EQ(sized.GetPicture()->width, 38);
    // The size declared in the package wins over the decoded 38, while the picture itself keeps
    // its real size.
    EXPECT_EQ(sized.SourceWidth(), 19);
    EXPECT_EQ(sized.Width(), 19);
    EXPECT_EQ(sized.Height(), 16);

    engine::ui::Loader plain;
    plain.SetSize(100, 50);
    plain.SetUrl("ui://Basic/img_plain");
    // The package entry gives no size, so the source size falls back to the decoded one.
    EXPECT_EQ(plain.SourceHeight(), 32);
    EXPECT_EQ(plain.Height(), 50);  // its own size stays

    engine::ui::Loader byPath;
    byPath.SetUrl("ui/Basic/diamond");
    EXPECT_TRUE(byPath.Loaded());
    EXPECT_EQ(byPath.Width(), 38);
    // A failed load must also clear the picture of the load before it.
    byPath.SetUrl("ui/Basic/gone");
    EXPECT_FALSE(byPath.Loaded());
    EXPECT_EQ(byPath.GetPicture(), nullptr);

    engine::ui::Loader gone;
    gone.SetUrl("ui://Basic/img_gone");
    EXPECT_EQ(gone.GetPicture(), nullptr);
    EXPECT_EQ(gone.Width(), 0);

    engine::Material material;
    material.SetTexture("ui/Basic/diamond");
    ASSERT_NE(material.picture, nullptr);
    // x = 37 is 0x25 and y = 31 is 0x1F, the last pixel of the 38 by 32 picture.
    EXPECT_EQ(material.picture->PixelAt(37, 31), 0x251F40FFu);
    material.SetTexture("ui/Basic/gone");
    EXPECT_EQ(material.picture, nullptr);
    // The texture name is kept even though no picture was found for it.
    EXPECT_EQ(material.texture, "ui/Basic/gone");
}
