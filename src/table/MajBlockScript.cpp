#include "table/MajBlockScript.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "model/MajExtensions.h"

#include <fmt/format.h>

namespace scmj {

void MajBlockScript::OnSelectChange(bool selected) {
    isSelected = selected;
    engine::Log::Trace("MajBlockScript OnSelectChange! {0}: {1}", MajId_, selected);
    const engine::Node* height = (selected ? pointSelect : pointUnSelect).Get();
    if (height == nullptr) return;
    glm::vec3 position = GetNode().Position();
    position.y = height->Position().y;
    GetNode().SetPosition(position);
}

std::string MajBlockScript::ToString() const {
    return fmt::format("MajBlockScript({0}, index={1}, MajId={2})", MajExtensions::ToMajName(MajId_), index_, MajId_);
}

}  // namespace scmj
