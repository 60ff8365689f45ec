#include "app/ClientWindow.h"
#include "engine/FrameLoop.h"
#include "scenes/FrontEndScenes.h"

namespace scmj::app {

void RegisterClientScenes(engine::FrameLoop& loop) {
    RegisterFrontEndScenes(loop);
}

}  // namespace scmj::app
