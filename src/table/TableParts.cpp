#include "table/TableParts.h"

#include "table/TableScene.h"

namespace scmj {

void RegisterTableParts() {
    static const bool registered = [] {
        return true;
    }();
    (void)registered;
}

}  // namespace scmj
