// The interface packages of the game table: every picture they name was drawn by the build with
// its real size, and the HUD view holds every element the controllers look up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Package.h"

namespace scmj {
namespace {

// Checks the interface packages in two ways: from their JSON, opening the pictures named there,
// and through the package loader, creating the view and looking up its children by path. Before
// each test the resource root is set and the loaded packages are dropped, so that packages left by
// an earlier test are not reused. Warnings logged meanwhile gather in a list that the second test
// reads last, so a load that merely complains in the log fails it too.
class HudPackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        engine::ui::Package::RemoveAllPackages();
    }
    std::vector<std::string> errors;
    // Declared after errors, which its callback fills: members are built in order and destroyed in
    // reverse, so the list outlives the capture.
    engine::Log::Capture capture{[this](spdlog::level::level_enum level, const std::string& line) {
        if (level >= spdlog::level::warn) errors.push_back(line);
    }};
};

TEST_F(HudPackageTest, EveryPictureFileOfTheGamePackagesExistsWithItsSize) {
    for (const std::string package : {"Basic", "Game", "GuanQia"}) {
        std::ifstream in(std::filesystem::path(SCMJ_TEST_ASSETS) / "ui" / (package + ".json"));
        const auto document = nlohmann::json::parse(in);
        int pictures = 0;
        for (const auto& [name, item] : document.at("items").items()) {
            if (item.value("type", "") != "image" || !item.contains("file")) continue;
            auto picture = engine::Resources::LoadPicture(item.at("file").get<std::string>());
            // An assertion that ends the test, as the next lines read through the pointer.
            ASSERT_NE(picture, nullptr) << package << "/" << name << " has no picture";
            EXPECT_GT(picture->width, 0) << package << "/" << name;
            EXPECT_GT(picture->height, 0) << package << "/" << name;
            ++pictures;
        }
        // Without this a package with no image items would pass, the loop having checked nothing.
        EXPECT_GT(pictures, 0) << package;
    }
}

TEST_F(HudPackageTest, TheHudViewHoldsTheNamedElements) {
    auto hud = engine::ui::Package::CreateObject("Game", "Hud");
    ASSERT_NE(hud, nullptr);
    auto* main = hud->GetChild("main");
    ASSERT_NE(main, nullptr);
    for (const std::string path :
         {"option/show", "option/pong", "option/kong", "option/win", "option/win_self", "option/pass", "option/chow",
          "option/lack_wan", "option/lack_tiao", "option/lack_tong", "back", "reStart", "backHall", "settingBtn",
          "guanqia", "n5/text", "A1/text", "A2/name", "A3/img", "A4/dealer", "n12", "n12/n17/text", "n12/ting",
          "n18/list", "n18/score1", "n18/score4", "n18/name1", "n18/name4", "n18/frame", "direction/txt",
          "revive/revivalList", "revive/close", "effect1/img", "effect4/textState", "rain", "wind4", "lightning",
          "lightning4", "effectVideo", "fallbackImage", "fallbackText", "tip/text", "tempText"}) {
        EXPECT_NE(main->GetChildByPath(path), nullptr) << path;
    }
    EXPECT_NE(main->GetController("c1"), nullptr);
    EXPECT_NE(main->GetController("c2"), nullptr);
    EXPECT_NE(main->GetChild("direction")->GetController("direction"), nullptr);
    for (const std::string item : {"TingTile", "SettleRow", "ReviveRow"})
        EXPECT_NE(engine::ui::Package::CreateObject("Game", item), nullptr) << item;
    // front() on an empty list is undefined, but GoogleTest evaluates the streamed message only
    // when the expectation fails, and then there is an entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
}  // namespace scmj
