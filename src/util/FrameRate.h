#pragma once
// The frame-rate governor: counts the table animations running now and keeps the display at 60
// frames per second while any runs, 20 otherwise. The target goes to the frame loop of the main
// thread. Main thread only.
namespace scmj {

class FrameRate {
public:
    // Table animations running now; an unbalanced stop can take it below zero, which still means none.
    static inline int Count = 0;

    static void AnimationRunning();
    static void AnimationStop();
    // 60 frames per second while Count > 0, else 20.
    static void onCountChange();
    static bool IsAnimationRunning() { return Count > 0; }
    // Menus: no animation counted, 30 frames per second.
    static void UIMode();
    static void GameRunningMode();
    static void GameWaitMode();
    static void SetFrameRate(int frameRate);

    // The last target set, also when no frame loop ran at the time.
    static int TargetFrameRate() { return _targetFrameRate; }

private:
    static inline int _targetFrameRate = 60;
};

}  // namespace scmj
