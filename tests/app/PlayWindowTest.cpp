// `scmj play` and `scmj client` run as the built executable: without a display they refuse on one
// line that points to the headless client; offscreen, play starts its own server with the database
// in the user's data directory, logs the local player in and draws the front end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include "CommandRun.h"
#include "render/Image.h"

namespace {

class PlayWindow : public ::testing::Test {
protected:
    PlayWindow() {
        const auto home = _run.Folder();
        _run.SetEnvironment("DISPLAY= WAYLAND_DISPLAY= HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "data").string() +
                            " XDG_STATE_HOME=" + (home / "state").string() + " XDG_CONFIG_HOME=" + (home / "config").string());
    }

    std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // How many accounts of the play database have passed the real-name check, and how many there are.
    std::pair<int, int> VerifiedAccounts(const std::filesystem::path& database) {
        sqlite3* db = nullptr;
        std::pair<int, int> counts{-1, -1};
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT SUM(verified != 0), COUNT(*) FROM accounts", -1, &statement, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                counts = {sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1)};
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return counts;
    }

    scmj::testing::CommandRun _run{SCMJ_EXECUTABLE};
};

TEST_F(PlayWindow, WithoutADisplayEachWindowCommandSaysSoOnOneLineAndPointsToTheBot) {
    for (const char* command : {"play", "client"}) {
        const auto outcome = _run.Run(command);
        EXPECT_EQ(outcome.status, 1) << command;
        EXPECT_NE(outcome.err.find("no display"), std::string::npos) << command << ": " << outcome.err;
        EXPECT_NE(outcome.err.find("scmj bot"), std::string::npos) << command << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << command << ": " << outcome.err;
    }
}

TEST_F(PlayWindow, OffscreenPlayRunsItsOwnServerLogsInLocallyAndSavesThePicture) {
    const auto picture = _run.Folder() / "shot.png";
    const auto outcome =
        _run.Run("play --offscreen --frames 90 --width 480 --height 270 --screenshot " + picture.string());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(std::filesystem::exists(_run.Folder() / "data/scmj/play.db"));
    // The local account's token, stored as every token is, without a phone number or a code.
    EXPECT_NE(Read(_run.Folder() / "state/scmj/preferences.json").find("local_key_token"), std::string::npos);
    // The local player goes from the login to the hall: no real-name form stands in the way.
    EXPECT_EQ(VerifiedAccounts(_run.Folder() / "data/scmj/play.db"), std::make_pair(1, 1));
    const auto image = scmj::app::ReadPngFile(picture);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 480);
    EXPECT_EQ(image->height, 270);
}

TEST_F(PlayWindow, TheClientRefusesAServerAddressItCannotUse) {
    const auto outcome = _run.Run("client --offscreen --api ftp://example.invalid");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("ftp://example.invalid"), std::string::npos) << outcome.err;
}

}  // namespace
