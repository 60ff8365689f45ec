/*
 * Registers a hook that hands MPLoader's display settings to the frame loop, which is looked up
 * when the hook runs.
 */
#include "util/DisplayPacing.h"

#include "engine/FrameLoop.h"
#include "engine/Log.h"
#include "wire/MPLoader.h"

namespace scmj {

void InstallDisplayPacing() {
    MPLoader::SetDisplayHook([](const MPLoader::DisplaySettings& settings) {
        engine::FrameLoop* loop = engine::FrameLoop::Current();
        if (loop == nullptr) {
            engine::Log::Warning("display pacing asked for before the frame loop exists");
            // The settings are dropped here, not kept for a later loop.
            return;
        }
        loop->SetTargetFrameRate(settings.targetFrameRate);
        loop->SetVSync(settings.vSync);
    });
}

}  // namespace scmj
