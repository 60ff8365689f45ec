#pragma once
// The frame-rate governor: counts the table animations running now and keeps the display at 60
// frames per second while any runs, 20 otherwise. The target goes to the frame loop of the main
// thread. Main thread only.
#include <utility>

namespace scmj {

class FrameRate {
public:
    // Table animations running now; an unbalanced stop can take it below zero, which still means none.
    static inline int Count = 0;

    static void AnimationRunning();
    static void AnimationStop();

    // Counts one running animation for as long as it lives: hold one in the animating task, and
    // the count drops when the task ends, fails or is destroyed with its scene. Move-only. A
    // guard made before UIMode cleared the count does not take it below zero when it goes.
    class RunningAnimation {
    public:
        RunningAnimation() : _generation(_countGeneration) { AnimationRunning(); }
        ~RunningAnimation() { Stop(); }
        RunningAnimation(RunningAnimation&& other) noexcept : _generation(other._generation), _counted(other._counted) {
            other._counted = false;
        }
        RunningAnimation& operator=(RunningAnimation&& other) noexcept {
            if (this != &other) {
                Stop();
                _generation = other._generation;
                _counted = std::exchange(other._counted, false);
            }
            return *this;
        }
        // Stops counting before the guard goes; idempotent.
        void Stop() {
            if (!std::exchange(_counted, false)) return;
            if (_generation == _countGeneration) AnimationStop();
        }

    private:
        int _generation;
        bool _counted = true;
    };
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
    // Bumped whenever the count is cleared, so that older guards leave the new count alone.
    static inline int _countGeneration = 0;
};

}  // namespace scmj
