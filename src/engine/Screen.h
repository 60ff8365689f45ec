#pragma once
// The display as the client sees it: size in pixels, the safe area (the part not covered by
// notches and rounded corners) and the sleep timeout. The application fills it from its window;
// headless runs keep the default, a full-HD screen that is safe everywhere.

namespace engine {

struct ScreenRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Keep the screen on (SleepTimeout) or let the system decide.
enum class SleepTimeout { SystemSetting = -2, NeverSleep = -1 };

class Screen {
public:
    static int Width() { return State().width; }
    static int Height() { return State().height; }
    static ScreenRect SafeArea() { return State().safeArea; }
    static SleepTimeout GetSleepTimeout() { return State().sleepTimeout; }

    // The window changed size: the safe area becomes the whole window.
    static void SetSize(int width, int height) {
        State().width = width;
        State().height = height;
        State().safeArea = ScreenRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    }
    static void SetSafeArea(ScreenRect area) { State().safeArea = area; }
    static void SetSleepTimeout(SleepTimeout timeout) { State().sleepTimeout = timeout; }

private:
    struct Settings {
        int width = 1920;
        int height = 1080;
        ScreenRect safeArea{0, 0, 1920, 1080};
        SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
    };
    static Settings& State() {
        static Settings settings;
        return settings;
    }
};

}  // namespace engine
