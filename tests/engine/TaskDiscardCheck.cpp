// Built by the TaskDiscard tests only: a task dropped without co_await or Spawn must not compile
// (the forgotten co_await on a tween), and the same code with Spawn must.
#include "engine/Async.h"
#include "engine/Task.h"

void StartTheTween() {
#ifdef SCMJ_DROP_THE_TASK
    Utils::Async::Delay(1.0f);
#else
    engine::Spawn(Utils::Async::Delay(1.0f));
#endif
}
