#pragma once
// The order in which the table draws what the game service raises: one drawing runs, the others
// wait. Snapshots that arrive while a drawing runs do not queue one by one: they merge into the one
// step that waits, which then goes from the snapshot drawn last to the newest, so a burst is caught
// up in one drawing and the newest snapshot (with the options it offers) is never dropped. A
// snapshot without a previous one (a game taken over, a restart after a failure) is drawn afresh
// and supersedes the steps still waiting; a game start supersedes everything that waits and starts
// once the running drawing has ended. Owned by the table renderer, main thread only.
#include "engine/ActivityCount.h"
#include "engine/Signal.h"
#include "engine/Task.h"
#include "model/MajGame.h"
#include "util/FrameRate.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace scmj {

class RenderQueue {
public:
    // The error line of a snapshot that finds the queue full (a contract of the log). With steps
    // merging, only more than MaxWaiting starts and redraws in a row could fill it.
    static constexpr std::string_view QueueFullLine = "RenderGame failed: _RenderWating2";
    static constexpr std::size_t MaxWaiting = 2;

    enum class Kind {
        // A new game: reset the table, raise the walls and deal.
        Start,
        // The next snapshot(s): drawn as the change from the snapshot drawn last.
        Step,
        // A snapshot without a previous one: the whole table laid from it.
        Redraw,
    };
    struct Job {
        Kind kind = Kind::Step;
        MajGame game;
        // How many snapshots merged into this job.
        int snapshots = 1;
    };

    // The job being drawn, counted as running (by the queue and by the frame-rate governor) for as
    // long as this lives: the drawing task holds it, so a drawing destroyed with its scene lets go.
    class Running {
    public:
        Running(Running&& other) noexcept;
        Running& operator=(Running&&) = delete;
        ~Running();
        Job& job() { return _queue->_current; }

    private:
        friend class RenderQueue;
        explicit Running(RenderQueue& queue);
        RenderQueue* _queue;
        engine::ActivityCount::Guard _activity;
        FrameRate::RunningAnimation _counted;
    };

    RenderQueue();

    // Queues a game start: what still waits is dropped, as the table is laid anew.
    void PushStart(const MajGame& game);
    // Queues a snapshot; `previous` tells whether the service still had the one before it. False
    // when the queue was full and the snapshot was dropped (the caller logs QueueFullLine).
    bool PushSnapshot(bool previous, const MajGame& game);

    // Waits until a job waits; then Take hands it over. One caller: the table's drawing task.
    engine::Task<void> Arrival();
    Running Take();

    // The snapshot drawn last (the target of the last job that ended), or none after a failed
    // drawing, when the table no longer knows what it shows.
    const std::optional<MajGame>& Drawn() const { return _drawn; }
    // Ends the running job's drawing: its snapshot becomes the one drawn last, or none when the
    // drawing failed. A step that drew nothing (the same turn again) keeps the one before.
    void Finish(bool drawn, bool failed);

    bool IsRunning() const { return _running; }
    std::size_t Waiting() const { return _waiting; }
    // No job runs or waits and no drawing started by one is still going.
    bool IsIdle() const { return _activity.IsIdle(); }
    engine::Task<void> Idle() { return _activity.Idle(); }
    // The same wait, for a holder that may outlive the queue.
    auto IdleWaiter() const { return _activity.IdleWaiter(); }
    // Held by the drawings a job starts without waiting for them (a discard leaving the hand, a
    // kong's effect): the table is not idle until they end.
    [[nodiscard]] engine::ActivityCount::Guard HoldDrawing() { return _activity.Hold(); }

private:
    void Append(Kind kind, const MajGame& game);
    void SetWaiting(std::size_t waiting);

    std::array<Job, MaxWaiting> _queue;
    std::size_t _waiting = 0;
    Job _current;
    std::optional<MajGame> _drawn;
    bool _running = false;
    engine::ActivityCount _activity;
    // Held while any job waits.
    engine::ActivityCount::Guard _waitingHold;
    // Set when a job is queued; renewed once the drawing task has seen it.
    std::unique_ptr<engine::Signal> _arrived;
};

}  // namespace scmj
