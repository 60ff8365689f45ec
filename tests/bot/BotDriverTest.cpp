// The playing bot on the real client against the reference server in this process: from a fresh
// preference file it logs in, leaves the hall for the season list, joins a season it can afford
// and reaches the game scene, by presses alone.
#include "client/FrontEndFixture.h"

#include "bot/BotDriver.h"
#include "engine/Node.h"
#include "session/TransKey.h"

namespace scmj::test {
namespace {

class BotDriverRunTest : public FrontEndFixture {};

TEST_F(BotDriverRunTest, AFreshClientPressesItsWayFromTheLoginIntoAGame) {
    StartServerAndClient();
    auto& driver = loop->ProcessRoot().CreateChild("Bot").AddComponent<BotDriver>();
    std::vector<std::string> failures;
    driver.onFailure = [&](const std::string& what) { failures.push_back(what); };
    {
        engine::Scope::Use use(loop->ProcessScope());
        auto fetched = LocalAccount::ObtainToken("bot-1");
        ASSERT_TRUE(Pump([&] { return fetched.IsDone(); }));
    }
    Open(SceneType::Login);
    ASSERT_TRUE(Pump([&] { return gameScenesOpened == 1; }));
    ASSERT_TRUE(gameHandOff);
    // 100000 beans at the start: the lowest stakes take them.
    EXPECT_EQ(std::get<std::string>(gameHandOff->at(TransKey::SEASON)), "scmj-1");
    EXPECT_EQ(failures, std::vector<std::string>{});
}

}  // namespace
}  // namespace scmj::test
