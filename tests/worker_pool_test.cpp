// The threads the record's background work borrows: a thread whose work has
// returned takes the next, so a store opened and closed again and again does
// not make a thread each time; work that runs at the same time as other work
// gets a thread of its own, so one never waits behind another.
#include <dirent.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/WorkerPool.h"

using eng::WorkerPool;

namespace {

int threadsOfThisProcess() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

}  // namespace

TEST(WorkerPool, WorkOneAfterAnotherReusesTheThreads) {
    // Warm: whatever this process had waiting, plus one.
    WorkerPool::start([] {})->wait();
    const int before = threadsOfThisProcess();
    std::set<std::thread::id> ran;
    std::mutex m;
    for (int i = 0; i < 50; ++i) {
        auto work = WorkerPool::start([&] {
            std::lock_guard<std::mutex> guard(m);
            ran.insert(std::this_thread::get_id());
        });
        ASSERT_NE(work, nullptr);
        work->wait();
    }
    // A thread that has just finished may not be waiting again yet when the
    // next work comes: at most one more is made for that.
    EXPECT_LE(threadsOfThisProcess(), before + 1);
    EXPECT_EQ(ran.count(std::this_thread::get_id()), 0u) << "work ran on the caller's thread";
}

TEST(WorkerPool, WorkAtTheSameTimeAsOtherWorkNeverWaitsBehindIt) {
    // The first work returns only once the second has run: on one thread
    // between them they would wait for each other for ever.
    std::mutex m;
    std::condition_variable cv;
    bool secondRan = false;
    std::atomic<bool> firstSawIt{false};
    auto first = WorkerPool::start([&] {
        std::unique_lock<std::mutex> lock(m);
        firstSawIt = cv.wait_for(lock, std::chrono::seconds(10), [&] { return secondRan; });
    });
    auto second = WorkerPool::start([&] {
        {
            std::lock_guard<std::mutex> guard(m);
            secondRan = true;
        }
        cv.notify_all();
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    second->wait();
    first->wait();
    EXPECT_TRUE(firstSawIt);
}

TEST(WorkerPool, WaitReturnsOnlyOnceTheWorkHasReturned) {
    std::atomic<bool> finished{false};
    auto work = WorkerPool::start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finished = true;
    });
    ASSERT_NE(work, nullptr);
    work->wait();
    EXPECT_TRUE(finished);
    work->wait();  // and again at once
}
