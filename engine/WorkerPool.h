#pragma once
// Threads kept for reuse by background work that comes and goes (a record's
// checkpointer lives from its first write to its close). Starting a thread
// and ending it costs far more than waking one that waits: the process's
// memory map changes twice, and under the sanitizers the thread's stack and
// its shadow are set up and torn down each time.
//
// A thread whose work has returned waits for the next work, for as long as
// the process lives. There are never more threads than pieces of work that
// ran at the same time.
#include <functional>
#include <memory>

namespace eng {

class WorkerPool {
public:
    // One piece of work handed to a thread.
    class Work {
    public:
        // Until the work has returned (at once if it has).
        void wait();

        struct State;  // shared with the thread that runs it

    private:
        friend class WorkerPool;
        explicit Work(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };

    // Runs `work` on a waiting thread, or on a new one. Null when no thread
    // can be had (the system's limit): the caller tries again later.
    static std::unique_ptr<Work> start(std::function<void()> work);
};

}  // namespace eng
