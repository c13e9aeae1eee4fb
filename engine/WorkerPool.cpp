#include "engine/WorkerPool.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace eng {

struct WorkerPool::Work::State {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

void WorkerPool::Work::wait() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->finished.wait(lock, [this] { return state_->done; });
}

namespace {

// The threads of one process. Made on the heap and never destroyed: a thread
// that waits here at the exit must not find its mutex gone.
struct Threads {
    pid_t pid = ::getpid();
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::shared_ptr<WorkerPool::Work::State>> queue;
    int waiting = 0;
};

std::mutex& poolMutex() {
    static std::mutex m;
    return m;
}

// A forked child has none of its parent's threads, and a mutex one of them
// held at the fork stays held: the child starts its own set.
Threads& threads() {
    static Threads* current = nullptr;
    std::lock_guard<std::mutex> guard(poolMutex());
    if (!current || current->pid != ::getpid()) current = new Threads;
    return *current;
}

void serve(Threads* pool) {
    for (;;) {
        std::shared_ptr<WorkerPool::Work::State> next;
        {
            std::unique_lock<std::mutex> lock(pool->mutex);
            ++pool->waiting;
            pool->arrived.wait(lock, [pool] { return !pool->queue.empty(); });
            --pool->waiting;
            next = std::move(pool->queue.front());
            pool->queue.pop_front();
        }
        next->work();
        next->work = nullptr;  // what it holds goes now, not at the next work
        {
            std::lock_guard<std::mutex> guard(next->mutex);
            next->done = true;
        }
        next->finished.notify_all();
    }
}

}  // namespace

std::unique_ptr<WorkerPool::Work> WorkerPool::start(std::function<void()> work) {
    auto state = std::make_shared<Work::State>();
    state->work = std::move(work);
    Threads& pool = threads();
    std::unique_lock<std::mutex> lock(pool.mutex);
    // Each waiting thread takes one piece of work; any more need a thread.
    const bool needsThread = pool.waiting <= static_cast<int>(pool.queue.size());
    pool.queue.push_back(state);
    if (needsThread) {
        try {
            std::thread(serve, &pool).detach();
        } catch (const std::system_error&) {
            pool.queue.pop_back();
            return nullptr;
        }
    }
    lock.unlock();
    pool.arrived.notify_one();
    return std::unique_ptr<Work>(new Work(std::move(state)));
}

}  // namespace eng
