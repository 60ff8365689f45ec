/*
 * Checks where the client's API and socket base URLs come from: built-in defaults, then a JSON
 * file, then command line options. The settings end up in static state of HttpManager and
 * Connection, so the fixture saves them before each test and puts them back afterwards. Refused
 * input must throw and leave that state as it was.
 */
#include "net/NetworkSettings.h"

#include "net/Connection.h"
#include "net/HttpManager.h"
#include "support/TempFolder.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <fstream>

namespace scmj::testing {
namespace {

struct NetworkSettingsTest : ::testing::Test {
    TempFolder folder;
    NetworkSettings saved = NetworkSettings::Current();

    ~NetworkSettingsTest() override { NetworkSettings::Apply(saved); }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Each call overwrites the same file.
    std::filesystem::path Write(const std::string& text) {
        const auto file = folder / "client.json";
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(NetworkSettingsTest, TheDefaultsPointAtTheLocalServer) {
    EXPECT_EQ(HttpManager::BaseUrl(), "http://127.0.0.1:3324");
    EXPECT_EQ(Connection::BaseUrl(), "ws://127.0.0.1:3324");
}

TEST_F(NetworkSettingsTest, AFileOverridesWhatItNamesAndOptionsOverrideTheFile) {
    const auto file = Write(R"({"api": "https://api.example:8443", "socket": "wss://game.example"})");
    CLI::App app;
    NetworkOptions options;
    options.AddTo(app);
    const std::string config = file.string();
    const char* argv[] = {"scmj", "--config", config.c_str(), "--ws", "ws://127.0.0.1:9000"};
    app.parse(5, argv);
    options.Apply();
    // The file names both URLs but --ws replaces its socket, so only the API address still comes
    // from the file.
    EXPECT_EQ(HttpManager::TEST_BASE_URL, "https://api.example:8443");
    EXPECT_EQ(Connection::TEST_BASE_URL, "ws://127.0.0.1:9000");
    // Keys the file leaves out keep the value passed in, here "b" for the socket.
    const NetworkSettings partial =
        NetworkSettings::FromFile(Write(R"({"api": "http://api.test"})"), NetworkSettings{"a", "b"});
    EXPECT_EQ(partial.api, "http://api.test");
    EXPECT_EQ(partial.socket, "b");
}

TEST_F(NetworkSettingsTest, BadFilesAndUrlsAreRefusedWithAClearMessageAndChangeNothing) {
    for (const char* text : {"{", "[]", R"({"api": 3})", R"({"apiUrl": "http://x"})"}) {
        EXPECT_THROW(NetworkSettings::FromFile(Write(text), NetworkSettings::Current()), std::runtime_error) << text;
    }
    EXPECT_THROW(NetworkSettings::FromFile(folder / "missing.json", NetworkSettings::Current()), std::runtime_error);
    // One half of each pair is wrong. A base URL must end after the host or port, so even a lone
    // trailing slash is refused.
    const NetworkSettings bad[] = {
        {"ftp://host", "ws://host"},         {"ws://host", "ws://host"},     {"http://host", "http://host"},
        {"http://host/api", "ws://host"},    {"http://host/", "ws://host"},  {"http://host", "ws://host?token=x"},
        {"http://user@host", "ws://host"},   {"", "ws://host"},
    };
    for (const auto& settings : bad) {
        EXPECT_THROW(NetworkSettings::Apply(settings), std::invalid_argument) << settings.api << " " << settings.socket;
        // Both halves are compared, because a good API URL beside a bad socket URL must not be
        // stored either.
        EXPECT_EQ(NetworkSettings::Current().api, saved.api);
        EXPECT_EQ(NetworkSettings::Current().socket, saved.socket);
    }
    try {
        NetworkSettings::Apply({"ftp://host", "ws://host"});
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "the API base URL must be a http://HOST[:PORT] or https://HOST[:PORT] URL, not \"ftp://host\"");
    }
}

}  // namespace
}  // namespace scmj::testing
