#pragma once
// Registers the factories of the table's render parts with the scene builder, once.
namespace scmj {

void RegisterTableParts();

}  // namespace scmj
