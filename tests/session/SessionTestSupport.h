#pragma once
// Shared pieces of the session tests: a frame loop with a game scene, the process's socket
// connection (not opened), captured log lines, and hand tiles that record their raises.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"
#include "net/Connection.h"
#include "scenes/Tip.h"
#include "session/IMajSelectableBlock.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "session/Transfer.h"
#include "wire/Codec.h"

namespace scmj::test {

struct CapturedLog {
    std::vector<std::string> lines;
    engine::Log::Capture capture{[this](spdlog::level::level_enum, const std::string& line) { lines.push_back(line); }};

    bool Contains(const std::string& part) const { return Count(part) > 0; }
    int Count(const std::string& part) const {
        int count = 0;
        for (const auto& line : lines) count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
};

class FakeTile : public engine::Component, public IMajSelectableBlock {
public:
    FakeTile(int32_t index, int32_t id) : _index(index), _id(id) {}
    int32_t index() const override { return _index; }
    int32_t MajId() const override { return _id; }
    void OnSelectChange(bool isSelected) override { changes.push_back(isSelected); }
    std::string ToString() const override { return "FakeTile(" + std::to_string(_index) + ")"; }
    engine::NodeHandle TileNode() const override { return GetNode(); }

    std::vector<bool> changes;

private:
    int32_t _index;
    int32_t _id;
};

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(std::filesystem::path(SCMJ_TEST_ASSETS));
        engine::ui::Root::Reset();
        Transfer::instance().SetData(std::nullopt);
        Transfer::instance().matchData.reset();
        for (const auto type : {SceneType::Hall, SceneType::Game, SceneType::Match})
            loop.RegisterScene(static_cast<int>(type), [](engine::Scene&) {});
        loop.LoadScene(static_cast<int>(SceneType::Game));
        loop.Step(1.0f / 60);
        connectionOwner = std::make_unique<Connection>();
        connection = connectionOwner.get();
    }
    void TearDown() override {
        Transfer::instance().SetData(std::nullopt);
        Tip::HideLoading();
        engine::ui::Root::Reset();
    }

    void Seconds(float seconds, float step = 0.25f) {
        for (float passed = 0; passed < seconds; passed += step) loop.Step(step);
    }

    // Titles of the toasts and overlays on the UI root, bottom first.
    static std::vector<std::string> Shown() {
        std::vector<std::string> titles;
        for (const auto& child : engine::ui::Root::Instance().Children())
            if (const auto* title = child->GetChild<engine::ui::Text>("title")) titles.push_back(title->GetText());
        return titles;
    }
    static bool LoadingShown() {
        return Tip::loadingTips && Tip::loadingTips->Parent() == &engine::ui::Root::Instance();
    }

    engine::Scene& scene() { return *loop.ActiveScene(); }

    MajService& AddService() { return scene().Root().CreateChild("MajService").AddComponent<MajService>(); }
    FakeTile& AddTile(int32_t index, int32_t id) {
        return scene().Root().CreateChild("tile" + std::to_string(index)).AddComponent<FakeTile>(index, id);
    }

    // A server push: a frame whose sequence string matches no request.
    template <typename Record>
    void Push(Message::Type type, const Record& record) {
        connection->OnMessage(wire::EncodeFrame("push", type, record));
    }

    CapturedLog log;
    // Process-wide: outlives the loop and its scenes.
    std::unique_ptr<Connection> connectionOwner;
    engine::FrameLoop loop;
    Connection* connection = nullptr;
};

}  // namespace scmj::test
