#pragma once
// A frame loop, a scripted server, a private preference file and every log line, for tests of
// the client's network layer. The loop is stepped with a fixed frame time while the real network
// runs, and every wait has a watchdog in real time.
#include "ScriptedServer.h"
#include "support/TempFolder.h"

#include "support/FramePump.h"
#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "net/Connection.h"
#include "net/HttpManager.h"
#include "net/MajHttp.h"
#include "wire/Codec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace scmj::testing {

struct ClientNetFixture : ::testing::Test {
    engine::FrameLoop loop;
    ScriptedServer server;
    TempFolder folder;
    std::mutex logMutex;
    std::vector<std::string> logLines;
    engine::Log::Capture capture{[this](spdlog::level::level_enum, const std::string& line) {
        std::lock_guard lock(logMutex);
        logLines.push_back(line);
    }};

    ClientNetFixture() {
        engine::Preferences::Default().SetLocation(folder / "preferences.json");
        HttpManager::Token.reset();
        HttpManager::_MessageRespCbDic.clear();
        MajHttp::localToken.reset();
        MajHttp::localExpire.reset();
        MajHttp::hadReadedDisk = false;
        MajHttp::Now = [] { return std::chrono::system_clock::now(); };
        MajHttp::LoadLoginScene = nullptr;
        Connection::socketOptions = {};
    }

    ~ClientNetFixture() override {
        server.Stop();
        HttpManager::_MessageRespCbDic.clear();
        MajHttp::LoadLoginScene = nullptr;
        HttpManager::TEST_BASE_URL = _savedApi;
        Connection::TEST_BASE_URL = _savedSocket;
    }

    std::string _savedApi = HttpManager::TEST_BASE_URL;
    std::string _savedSocket = Connection::TEST_BASE_URL;

    void StartServer() {
        server.Start();
        HttpManager::TEST_BASE_URL = server.HttpBase();
        Connection::TEST_BASE_URL = server.SocketBase();
    }

    // Steps frames of `frameTime` until `done` holds; false after `limit` of real time.
    bool Pump(const std::function<bool()>& done, float frameTime = 1.0f / 60,
              std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        return scmj::testing::PumpFrames(loop, done, frameTime, limit);
    }

    // Steps `seconds` of frame time in frames of `frameTime`.
    void StepFor(float seconds, float frameTime = 1.0f / 60) {
        for (float passed = 0; passed < seconds; passed += frameTime) {
            loop.Step(frameTime);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::vector<std::string> Lines() {
        std::lock_guard lock(logMutex);
        return logLines;
    }

    int CountLines(const std::string& text) {
        int count = 0;
        for (const auto& line : Lines()) count += line.find(text) != std::string::npos;
        return count;
    }

    static std::string Body(const HttpMessage& message) {
        const auto bytes = wire::Encode(message);
        return std::string(bytes.begin(), bytes.end());
    }

    template <typename T>
    static std::string Answer(const T& record, int32_t code = 0, std::string msg = "") {
        HttpMessage message;
        message.code = code;
        message.msg = std::move(msg);
        message.data = wire::Encode(record);
        return Body(message);
    }
};

}  // namespace scmj::testing
