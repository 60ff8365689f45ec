#pragma once
// Start-up of the wire layer: registers every record type with the record registry once, and on
// every call asks the display for its frame pacing (60 frames per second, vertical sync off).
// The wire layer knows no display: the client installs the hook that applies the settings.
#include <functional>

namespace scmj {

class MPLoader {
public:
    struct DisplaySettings {
        int targetFrameRate = 60;
        bool vSync = false;
    };
    using DisplayHook = std::function<void(const DisplaySettings&)>;

    static void Initialize();
    // Replaces the hook; an empty hook (the default) leaves the display alone.
    static void SetDisplayHook(DisplayHook hook);
    static bool IsRegistered();

private:
    static bool serializerRegistered;
};

}  // namespace scmj
