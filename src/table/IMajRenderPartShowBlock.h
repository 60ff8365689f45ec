#pragma once
// A synchronous part that also reveals tiles. None of the table's synchronous parts does today.
#include "table/IMajRenderPart.h"
#include "table/IShowBlock.h"

namespace scmj {

class IMajRenderPartShowBlock : public IMajRenderPart, public IShowBlock {};

}  // namespace scmj
