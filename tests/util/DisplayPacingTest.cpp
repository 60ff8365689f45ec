#include <gtest/gtest.h>

#include "engine/FrameLoop.h"
#include "util/DisplayPacing.h"
#include "wire/MPLoader.h"

namespace {

TEST(DisplayPacing, EveryWireStartUpSetsSixtyFramesAndVSyncOffOnTheLoop) {
    engine::FrameLoop loop;
    scmj::InstallDisplayPacing();
    for (int call = 0; call < 2; ++call) {
        loop.SetTargetFrameRate(20);
        loop.SetVSync(true);
        scmj::MPLoader::Initialize();
        EXPECT_EQ(loop.TargetFrameRate(), 60) << call;
        EXPECT_FALSE(loop.VSync()) << call;
    }
    scmj::MPLoader::SetDisplayHook(nullptr);
}

}  // namespace
