#pragma once
// Shared pieces of the session tests: a frame loop with the client's scenes, the process's real
// socket connection opened on a scripted loopback peer (which records what the client sends and
// answers pings), captured log lines, and hand tiles that record their raises.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedServer.h"
#include "support/FramePump.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Root.h"
#include "engine/ui/Text.h"
#include "net/Connection.h"
#include "net/HttpManager.h"
#include "net/MajHttp.h"
#include "scenes/Tip.h"
#include "session/IMajSelectableBlock.h"
#include "session/MajService.h"
#include "session/SceneType.h"
#include "session/Transfer.h"
#include "support/TempFolder.h"
#include "wire/Codec.h"

namespace scmj::test {

struct CapturedLog {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
    engine::Log::Capture capture{[this](spdlog::level::level_enum, const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }};

    bool Contains(const std::string& part) const { return Count(part) > 0; }
    int Count(const std::string& part) const {
        std::lock_guard lock(mutex);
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
        engine::Preferences::Default().SetLocation(folder / "preferences.json");
        MajHttp::localToken.reset();
        MajHttp::localExpire.reset();
        MajHttp::hadReadedDisk = false;
        HttpManager::Token = "session-test-token";
        Transfer::instance().SetData(std::nullopt);
        Transfer::instance().matchData.reset();

        peer.onSocketMessage = [this](const std::shared_ptr<testing::ScriptedServer::Peer>& from,
                                      std::vector<std::uint8_t> frame) {
            const Message message = wire::Decode<Message>(frame);
            if (message.msgType == Message::Type::PING_REQ && answerPings) {
                const auto ping = wire::DecodePayload<PingReq>(message);
                PingResp pong;
                pong.time = ping ? ping->time : 0;
                from->Send(wire::EncodeFrame(message.seq.value_or(""), Message::Type::PING_RESP, pong));
            }
            std::lock_guard lock(sentMutex);
            sentFrames.push_back(message);
        };
        peer.onHttp = [this](const testing::ScriptedServer::HttpExchange& exchange) {
            std::lock_guard lock(sentMutex);
            const auto file = files.find(exchange.target);
            if (file == files.end()) return testing::ScriptedServer::HttpReply(404, "");
            return testing::ScriptedServer::HttpReply(200, file->second);
        };
        peer.Start();
        Connection::TEST_BASE_URL = peer.SocketBase();
        HttpManager::TEST_BASE_URL = peer.HttpBase();

        for (const auto type : {SceneType::Hall, SceneType::Game, SceneType::Match})
            loop.RegisterScene(static_cast<int>(type), [](engine::Scene&) {});
        loop.LoadScene(static_cast<int>(SceneType::Game));
        loop.Step(1.0f / 60);
        connection = std::make_unique<Connection>();
        connection->Start();
        ASSERT_TRUE(Pump([this] { return connection->IsOpen(); })) << "the socket did not open";
    }
    void TearDown() override {
        connection.reset();
        peer.Stop();
        Transfer::instance().SetData(std::nullopt);
        Tip::HideLoading();
        engine::ui::Root::Reset();
        HttpManager::Token.reset();
    }

    engine::Scene& scene() { return *loop.ActiveScene(); }

    MajService& AddService() { return scene().Root().CreateChild("MajService").AddComponent<MajService>(); }
    FakeTile& AddTile(int32_t index, int32_t id) {
        return scene().Root().CreateChild("tile" + std::to_string(index)).AddComponent<FakeTile>(index, id);
    }

    // A server push: a frame whose sequence string matches no request, through the live dispatch.
    template <typename Record>
    void Push(Message::Type type, const Record& record) {
        connection->OnMessage(wire::EncodeFrame("push", type, record));
    }
    // The answer to the last request the client made.
    template <typename Record>
    void AnswerLast(const Record& record) {
        connection->OnMessage(wire::EncodeFrame(std::to_string(connection->seq), Message::Type::EMPTY, record));
    }
    void RefuseLast(int32_t code) {
        Error error;
        error.code = code;
        connection->OnMessage(wire::EncodeFrame(std::to_string(connection->seq), Message::Type::ERROR, error));
    }

    // Frames the peer received, in order.
    std::vector<Message> Sent() {
        std::lock_guard lock(sentMutex);
        return sentFrames;
    }
    int SentOf(Message::Type type) {
        int count = 0;
        for (const auto& message : Sent()) count += message.msgType == type ? 1 : 0;
        return count;
    }
    // Waits until the peer received `count` frames of `type`, in frames of no length: what is
    // waited on is the socket's threads, and a frame time that ran on meanwhile would run out the
    // request limits of what was sent (an answer given after it would then find no request).
    bool WaitSent(Message::Type type, int count) {
        return Pump([&] { return SentOf(type) >= count; }, 0.0f);
    }

    void Seconds(float seconds, float step = 0.25f) {
        for (float passed = 0; passed < seconds; passed += step) loop.Step(step);
    }
    // Steps frames until `done` holds; false after `limit` of real time (the watchdog).
    bool Pump(const std::function<bool()>& done, float frameTime = 1.0f / 60,
              std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return scmj::testing::PumpFrames(loop, done, frameTime, limit);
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

    CapturedLog log;
    testing::TempFolder folder;
    testing::ScriptedServer peer;
    std::mutex sentMutex;
    std::vector<Message> sentFrames;
    // Bodies the peer serves over HTTP, by target ("/replay.rep").
    std::map<std::string, std::string> files;
    std::atomic<bool> answerPings{true};  // read on the server's thread
    // Set, the loop's real time stands at this value (the turn timer counts real seconds);
    // otherwise it is the steady clock.
    std::optional<double> fixedRealTime;
    engine::FrameLoop loop{[this, start = std::chrono::steady_clock::now()] {
        if (fixedRealTime) return *fixedRealTime;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }};
    std::unique_ptr<Connection> connection;
};

}  // namespace scmj::test
