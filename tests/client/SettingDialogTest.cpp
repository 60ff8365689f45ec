/*
 * Drives the settings dialog through its own controls and checks what reaches the preference file,
 * the sound manager and the interface root. A dialog reads the stored values when shown; a press
 * or a slider move then stores the new one and, for volumes, passes it on to whatever is running.
 * Tests that need a live sound manager start one through the fixture's frame loop, the others run
 * without. Preferences, audio backend, resource root and interface root are shared by the process,
 * so SetUp redirects them and TearDown restores what it must.
 */
#include "scenes/SettingDialog.h"
#include "audio/SourceManager.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "net/LocalKey.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace scmj;
using engine::ui::Root;
using scmj::testing::TempFolder;

namespace {

class SettingDialogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousBackend = engine::AudioBackend::Install(nullptr);
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        // Points the shared preferences at an empty temporary folder, so each test begins with
        // nothing stored and the player's own file is not touched.
        engine::Preferences::Default().SetLocation(state / "preferences.json");
        Root::Reset();
    }
    void TearDown() override {
        // The root lets go of a dialog still open before the preferences move back to their usual
        // place.
        Root::Reset();
        engine::Preferences::Default().SetLocation(engine::Preferences::DefaultLocation());
        engine::AudioBackend::Install(previousBackend);
    }
    // The step is needed: the manager creates its channels when the loop starts it, not when it is
    // added.
    SourceManager& StartedSourceManager() {
        auto& manager = loop.ProcessRoot().CreateChild("sound").AddComponent<SourceManager>();
        loop.Step(1.0f / 60);
        return manager;
    }
    // Reads the file through a second Preferences object, so a match proves the value is on disk
    // and not just held in memory.
    std::optional<float> Saved(const char* key) {
        return engine::Preferences(engine::Preferences::Default().Location()).GetFloat(key);
    }

    TempFolder state;
    engine::FrameLoop loop;
    std::shared_ptr<engine::AudioBackend> previousBackend;
};

}  // namespace

TEST_F(SettingDialogFixture, TheQualityChoiceShowsTheStoredOneAndStoresThePressedOne) {
    // Joins the values of all selected buttons, so comparing with one name also proves that a
    // single button is selected; two would give a string such as "autolight".
    const auto selected = [](const SettingDialog& dialog) {
        std::string names;
        for (const auto& [button, value] : dialog.qualityBtns)
            if (button->Selected()) names += value;
        return names;
    };
    {
        auto dialog = std::make_shared<SettingDialog>();
        dialog->Show();
        EXPECT_EQ(selected(*dialog), "auto") << "nothing stored is the automatic choice";
        dialog->ContentPane()->Require<engine::ui::Button>("qualityLight").Click();
        EXPECT_EQ(selected(*dialog), "light");
        dialog->Hide();
    }
    EXPECT_EQ(engine::Preferences(engine::Preferences::Default().Location()).GetString(LocalKey::RENDERQUALITY), "light");
    // The first dialog is hidden and released by now, so the new one can know the choice only from
    // the preferences.
    auto reopened = std::make_shared<SettingDialog>();
    reopened->Show();
    EXPECT_EQ(selected(*reopened), "light");
}

TEST_F(SettingDialogFixture, SlidersStartAtTheStoredVolumesOrAtFull) {
    {
        auto dialog = std::make_shared<SettingDialog>();
        dialog->Show();
        ASSERT_NE(dialog->es, nullptr);
        ASSERT_NE(dialog->ms, nullptr);
        EXPECT_EQ(dialog->es->Value(), dialog->es->Max());
        EXPECT_EQ(dialog->ms->Value(), dialog->ms->Max());
        EXPECT_EQ(dialog->Width(), Root::Instance().Width());
        dialog->Hide();
    }
    engine::Preferences::Default().SetFloat(LocalKey::EFFECT, 0.2f);
    engine::Preferences::Default().SetFloat(LocalKey::MUSIC, 0.7f);
    auto dialog = std::make_shared<SettingDialog>();
    dialog->Show();
    // 0.2f and 0.7f have no exact binary form, hence the tolerance. The stored fraction is scaled
    // by the slider's maximum.
    EXPECT_NEAR(dialog->es->Value(), 0.2 * dialog->es->Max(), 1e-4);
    EXPECT_NEAR(dialog->ms->Value(), 0.7 * dialog->ms->Max(), 1e-4);
    // Each shows its value beside it.
    ASSERT_NE(dialog->effectText, nullptr);
    EXPECT_EQ(dialog->effectText->GetText(), "20%");
    EXPECT_EQ(dialog->musicText->GetText(), "70%");
}

TEST_F(SettingDialogFixture, MovingTheSlidersAppliesStoresAndSavesTheVolumes) {
    auto& sources = StartedSourceManager();
    // No such clip exists, so no player sounds; the checks below read the channel's own volume,
    // which does not need one.
    sources.PlayMusic("missing-clip-is-fine", true);
    auto dialog = std::make_shared<SettingDialog>();
    dialog->Show();
    dialog->ms->DragToFraction(0.5);
    // 0.5 and 0.25 are exact in binary, so these values can be compared without a tolerance.
    EXPECT_EQ(Saved(LocalKey::MUSIC), 0.5f);
    EXPECT_EQ(sources.musicVolume, 0.5f);
    EXPECT_EQ(dialog->musicText->GetText(), "50%");
    EXPECT_EQ(sources.musicM->volume, 0.5f);

    dialog->es->DragToFraction(0.25);
    EXPECT_EQ(Saved(LocalKey::EFFECT), 0.25f);
    EXPECT_EQ(sources.effectM->volume, 0.25f);
    EXPECT_EQ(Root::Instance().SoundVolume(), 0.25f);
    // Moving the effect slider must leave the stored music volume alone.
    EXPECT_EQ(Saved(LocalKey::MUSIC), 0.5f);
}

TEST_F(SettingDialogFixture, WithoutASoundManagerTheChoiceIsStillStored) {
    // Ins is static, so this also relies on managers of earlier tests having been destroyed with
    // their loops.
    ASSERT_EQ(SourceManager::Ins, nullptr);
    auto dialog = std::make_shared<SettingDialog>();
    dialog->Show();
    dialog->ms->DragToFraction(0.5);
    dialog->es->DragToFraction(0.0);
    EXPECT_EQ(Saved(LocalKey::MUSIC), 0.5f);
    EXPECT_EQ(Saved(LocalKey::EFFECT), 0.0f);
    // The interface volume follows the effect slider even when no manager is there to pass it on.
    EXPECT_EQ(Root::Instance().SoundVolume(), 0.0f);
}

TEST_F(SettingDialogFixture, BackClosesTheDialogAndItCatchesTapsWhileOpen) {
    auto below = std::make_shared<engine::ui::Button>("btnSetting");
    Root::Instance().AddChild(below);
    int presses = 0;
    below->onClick.Add([&](engine::ui::Element&) { ++presses; });
    std::weak_ptr<SettingDialog> watch;
    {
        auto dialog = std::make_shared<SettingDialog>();
        // Once the block ends, the root holds the only owning reference, so the weak pointer
        // expires exactly when closing releases the dialog.
        watch = dialog;
        dialog->Show();
    }
    below->Click();
    EXPECT_EQ(presses, 0);
    // The temporary from lock() keeps the dialog alive until the click handler has returned,
    // although the handler takes it off the root.
    watch.lock()->closeBtn->Click();
    EXPECT_TRUE(watch.expired());
    below->Click();
    EXPECT_EQ(presses, 1);
}

TEST_F(SettingDialogFixture, ABrokenPackageNamesTheMissingElementAndShowsNothing) {
    TempFolder assets;
    std::filesystem::create_directories(assets / "ui");
    // musicSlider is present but is a text, so the lookup has to reject it by type. The error
    // names both the wanted and the found type.
    std::ofstream(assets / "ui/Hall.json") << R"({"items": {"Setting": {"children": [
        {"type": "slider", "name": "soundSlider"}, {"type": "text", "name": "musicSlider"},
        {"type": "button", "name": "btnBack"}]}}})";
    engine::Resources::SetRoot(assets.Path());
    // Forgets a Hall package loaded by an earlier test, which would otherwise be used in place of
    // the broken one.
    engine::ui::Package::RemoveAllPackages();
    auto dialog = std::make_shared<SettingDialog>();
    try {
        dialog->Show();
        ADD_FAILURE() << "a dialog without its music slider was shown";
    } catch (const engine::ui::MissingElement& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("no slider at \"musicSlider\": found a text"));
    }
    EXPECT_FALSE(dialog->IsShowing());
    // TearDown restores neither the resource root nor the packages, so the broken Hall has to be
    // dropped here before another test loads it.
    engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
    engine::ui::Package::RemoveAllPackages();
}
