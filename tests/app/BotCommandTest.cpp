// `scmj bot` run as the built executable against its embedded server: short runs with one client
// (the other seats computer players) and with four, each ending clean, with one line per game
// and the totals last.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"

namespace {

using scmj::testing::Outcome;

struct ShortRun {
    int players;
    int games;
    // The computer players think at the pace of a real server, so that a sanitized client on a
    // loaded machine keeps up with them.
    std::string extra;
};

class BotCommand : public ::testing::TestWithParam<ShortRun> {
protected:
    BotCommand() {
        _run.SetEnvironment("XDG_STATE_HOME=" + (_run.Folder() / "state").string() +
                            " XDG_CONFIG_HOME=" + (_run.Folder() / "config").string() +
                            " XDG_DATA_HOME=" + (_run.Folder() / "data").string() +
                            " TMPDIR=" + _run.Folder().string());
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    scmj::testing::CommandRun _run{SCMJ_EXECUTABLE};
};

TEST_P(BotCommand, AShortRunPlaysEveryGameWithTheTableCheckedAfterEverySnapshot) {
    const ShortRun run = GetParam();
    const Outcome outcome = _run.Run("bot --embedded --speed fast --players " + std::to_string(run.players) +
                                     " --games " + std::to_string(run.games) + " " + run.extra);
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    const auto lines = Lines(outcome.out);
    ASSERT_FALSE(lines.empty()) << outcome.err;
    // The clients share one table: each game is counted once, and has a line from every client.
    EXPECT_EQ(lines.back(), std::to_string(run.games) + " games, 0 differences, 0 redraws, 0 errors") << outcome.out;
    static const std::regex game(R"(game \w+: \d+ turns, winners [A-Za-z ]+, settlement .+, 0 redraws, \d+ ms)");
    int gameLines = 0;
    for (const auto& line : lines) gameLines += std::regex_match(line, game) ? 1 : 0;
    EXPECT_EQ(gameLines, run.players * run.games) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(OneAndFourClients, BotCommand, ::testing::Values(ShortRun{1, 1, "--think 300"}, ShortRun{4, 1, ""}),
                         [](const ::testing::TestParamInfo<ShortRun>& info) {
                             return std::to_string(info.param.players) + "Players";
                         });

}  // namespace
