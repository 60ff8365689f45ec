#pragma once
// Connects the wire layer's start-up to the display: the frame pacing it asks for (60 frames per
// second, vertical sync off) is applied to the frame loop of the calling thread. The client calls
// this once, before MPLoader::Initialize.
namespace scmj {

void InstallDisplayPacing();

}  // namespace scmj
