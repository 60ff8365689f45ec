#pragma once
// Opens a web address in the system's browser (links of the agreement texts). Only http and
// https addresses are opened: a link comes from content, and any other scheme could start a
// program. The application's default hands the address to xdg-open as one argument, no shell;
// tests install a hook that records the call instead.
#include <functional>
#include <string>

namespace engine {

using OpenUrlHook = std::function<void(const std::string& url)>;

// False, with a warning logged, when the address is refused or could not be handed over.
bool OpenUrl(const std::string& url);
// Replaces what OpenUrl does with an address that passed the check; empty restores the default.
void SetOpenUrlHook(OpenUrlHook hook);
// True for an absolute http or https address without spaces or control characters.
bool IsOpenableUrl(const std::string& url);

}  // namespace engine
