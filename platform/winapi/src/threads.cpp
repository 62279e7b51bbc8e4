// Threads as Windows hands them out: a handle that can be waited on once the
// routine has returned, and closed independently of the thread's life.
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "winapi/testing.h"
#include "winapi/windows.h"

namespace {

struct ThreadObject {
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Two owners: the running thread and the handle. The last one frees.
    std::atomic<int> references{2};
};

// Handles handed out and not closed yet.
std::atomic<DWORD> openHandles{0};

void Release(ThreadObject* thread) {
    if (thread->references.fetch_sub(1) == 1) delete thread;
}

void* ThreadMain(void* argument) {
    auto thread = static_cast<ThreadObject*>(argument);
    thread->routine(thread->parameter);
    {
        // Notified under the lock: once a waiter sees `done`, this thread
        // touches nothing of the object but its reference count.
        std::lock_guard<std::mutex> lock(thread->mutex);
        thread->done = true;
        thread->finished.notify_all();
    }
    Release(thread);
    return nullptr;
}

}  // namespace

WINAPI_EXPORT HANDLE WINAPI CreateThread(void*, DWORD, LPTHREAD_START_ROUTINE routine,
                                         LPVOID parameter, DWORD, DWORD* threadId) {
    if (!routine) return nullptr;
    auto thread = new ThreadObject;
    thread->routine = routine;
    thread->parameter = parameter;
    pthread_t id;
    if (pthread_create(&id, nullptr, ThreadMain, thread) != 0) {
        delete thread;
        return nullptr;
    }
    pthread_detach(id);
    openHandles.fetch_add(1);
    if (threadId) *threadId = DWORD(uintptr_t(thread));
    return thread;
}

WINAPI_EXPORT DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto thread = static_cast<ThreadObject*>(handle);
    if (!thread) return WAIT_FAILED;
    std::unique_lock<std::mutex> lock(thread->mutex);
    if (milliseconds == INFINITE) {
        thread->finished.wait(lock, [&] { return thread->done; });
        return WAIT_OBJECT_0;
    }
    bool done = thread->finished.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                          [&] { return thread->done; });
    return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

WINAPI_EXPORT BOOL WINAPI CloseHandle(HANDLE handle) {
    if (!handle) return FALSE;
    openHandles.fetch_sub(1);
    Release(static_cast<ThreadObject*>(handle));
    return TRUE;
}

WINAPI_EXPORT void WINAPI Sleep(DWORD milliseconds) {
    timespec delay{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    nanosleep(&delay, nullptr);
}

WINAPI_EXPORT DWORD WINAPI WinapiTestOpenThreadHandles() {
    return openHandles.load();
}
