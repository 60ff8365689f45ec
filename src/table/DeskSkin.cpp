/*
 * Gives the desk's renderers the material that matches the season's level. The season is read from
 * the scene hand-off when the component starts, so it has to be stored there before that, or the
 * desk keeps its look.
 */
#include "table/DeskSkin.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "session/TransKey.h"
#include "session/Transfer.h"

namespace scmj {

void DeskSkin::ApplySeason() {
    const Season* season = Transfer::instance().Get<Season>(TransKey::SEASONINFO);
    if (engine::Log::Tracing()) engine::Log::Trace("DeskSkin season: {0}", season != nullptr ? season->ToString() : std::string("null"));
    if (season == nullptr) return;
    const engine::Material* chosen = nullptr;
    if (season->level == 4) chosen = &DeskSMaterial3;
    if (season->level == 3) chosen = &DeskSMaterial2;
    if (chosen == nullptr) return;
    for (engine::Renderer* renderer : DeskSkins)
        if (renderer != nullptr) renderer->material = *chosen;
}

}  // namespace scmj
