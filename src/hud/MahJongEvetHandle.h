#pragma once
// Receives the desk animation's "Opened" event and shows the four nodes it opens onto.
#include "engine/Component.h"
#include "engine/NodeHandle.h"

namespace scmj {

class MahJongEvetHandle : public engine::Component {
public:
    void Opened();

    engine::NodeHandle obj1;
    engine::NodeHandle obj2;
    engine::NodeHandle obj3;
    engine::NodeHandle obj4;
};

}  // namespace scmj
