/*
 * Builds the one shared instance on first use, which C++ makes thread-safe.
 */
#include "session/Transfer.h"

namespace scmj {

Transfer& Transfer::instance() {
    static Transfer transfer;
    return transfer;
}

}  // namespace scmj
