/*
 * Plays on a running test server and checks what it leaves on disk and in its log. One test plays
 * a match to its end, then reads the modes of the data folder, database files and replay, and
 * looks for the word "seed" in the replay's header and the log lines. The other asks the hub for
 * seeds directly. Each test sets config before Start, which launches the server.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "server/GameHub.h"
#include "support/LogCapture.h"
#include "support/MatchSteps.h"
#include "support/ServerFixture.h"
#include "support/TablePlayer.h"

namespace scmj::server::testing {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type bits and keeps the permission bits, so the result compares directly with
    // 0700 or 0600.
    return info.st_mode & 0777;
}

class ServerFilesTest : public ServerTest {
protected:
    LogCapture log;
};

TEST_F(ServerFilesTest, TheDatabaseItsJournalsAndTheReplaysAreTheOwnersOnlyAndNoSeedIsShown) {
    config.database = folder / "data" / "server.db";
    config.replayDirectory = folder / "replays";
    Start();
    GameSocket socket;
    ASSERT_FALSE(socket.Connect(port, MockToken(port, "alice")));
    JoinAndReady(socket, "scmj-1");
    ASSERT_TRUE(PlayToGameOver(socket).over);

    EXPECT_EQ(ModeOf(folder / "data"), 0700u);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(ModeOf(folder / "data" / (std::string("server.db") + suffix)), 0600u) << suffix;
    EXPECT_EQ(ModeOf(config.replayDirectory), 0700u);
    int replays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(config.replayDirectory)) {
        ++replays;
        EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path();
        std::ifstream replay(entry.path(), std::ios::binary);
        std::string header(512, '\0');
        // A replay shorter than 512 bytes leaves the rest as NUL, which the search passes over.
        replay.read(header.data(), header.size());
        EXPECT_EQ(header.find("seed"), std::string::npos);
    }
    EXPECT_EQ(replays, 1);
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("seed"), std::string::npos) << line;
}

TEST_F(ServerFilesTest, GameSeedsDoNotFollowEachOther) {
    config.seed.reset();
    Start();
    std::set<uint64_t> seeds;
    uint64_t previous = server->Hub().NextSeed();
    for (int i = 0; i < 50; ++i) {
        uint64_t seed = server->Hub().NextSeed();
        // Guards against a plain counter, where knowing one seed would give the next.
        EXPECT_NE(seed, previous + 1);
        seeds.insert(seed);
        previous = seed;
    }
    EXPECT_EQ(seeds.size(), 50u);
}

}  // namespace
}  // namespace scmj::server::testing
