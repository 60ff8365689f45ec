/*
 * Turns a press and a release into select on and off for the MajBlockScript on the same node, if
 * any.
 */
#include "table/TouchMouseDown.h"

#include "engine/Node.h"
#include "table/MajBlockScript.h"

namespace scmj {

void TouchMouseDown::Start() { _majBlock = GetNode().GetComponent<MajBlockScript>(); }

void TouchMouseDown::OnPress() {
    if (_majBlock != nullptr) _majBlock->OnSelectChange(true);
}

void TouchMouseDown::OnRelease() {
    if (_majBlock != nullptr) _majBlock->OnSelectChange(false);
}

}  // namespace scmj
