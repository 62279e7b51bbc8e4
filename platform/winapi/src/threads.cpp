// Threads as Windows hands them out: a handle that can be waited on once the
// routine has returned, and closed independently of the thread's life.
//
// Written on the POSIX calls themselves, a mutex for the shared fields and a
// semaphore for waiting: valgrind's helgrind follows both, where it loses
// track of condition variables (the C++ library's and pthread's alike) on
// this 32-bit system, so a threaded test run under it reports the code under
// test and not this stand-in.
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "winapi/testing.h"
#include "winapi/windows.h"

namespace {

// Once the routine has returned, `finished` holds one token for good: each
// waiter that takes it puts it back for the next. Whoever comes last of the
// thread's end and the handle's closing frees the object, after the other's
// last touch of it: the thread frees it when the handle was closed first;
// CloseHandle frees it once it has taken the token the ended thread posted.
struct ThreadObject {
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
    pthread_mutex_t mutex;
    sem_t finished;
    bool done = false;    // under `mutex`
    bool closed = false;  // under `mutex`
};

// Handles handed out and not closed yet.
std::atomic<DWORD> openHandles{0};

void Free(ThreadObject* thread) {
    sem_destroy(&thread->finished);
    pthread_mutex_destroy(&thread->mutex);
    delete thread;
}

void TakeToken(ThreadObject* thread) {
    while (sem_wait(&thread->finished) != 0 && errno == EINTR) {
    }
}

void* ThreadMain(void* argument) {
    auto thread = static_cast<ThreadObject*>(argument);
    thread->routine(thread->parameter);
    pthread_mutex_lock(&thread->mutex);
    thread->done = true;
    const bool closed = thread->closed;
    pthread_mutex_unlock(&thread->mutex);
    if (closed) {
        Free(thread);  // no handle is left to wait or close
    } else {
        sem_post(&thread->finished);
    }
    return nullptr;
}

timespec Deadline(DWORD milliseconds) {
    timespec at{};
    clock_gettime(CLOCK_REALTIME, &at);  // the clock sem_timedwait keeps to
    at.tv_sec += time_t(milliseconds / 1000);
    at.tv_nsec += long(milliseconds % 1000) * 1000000L;
    if (at.tv_nsec >= 1000000000L) {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    return at;
}

}  // namespace

WINAPI_EXPORT HANDLE WINAPI CreateThread(void*, DWORD, LPTHREAD_START_ROUTINE routine,
                                         LPVOID parameter, DWORD, DWORD* threadId) {
    if (!routine) return nullptr;
    auto thread = new (std::nothrow) ThreadObject;
    if (!thread) return nullptr;
    thread->routine = routine;
    thread->parameter = parameter;
    pthread_mutex_init(&thread->mutex, nullptr);
    sem_init(&thread->finished, 0, 0);
    pthread_t id;
    if (pthread_create(&id, nullptr, ThreadMain, thread) != 0) {
        sem_destroy(&thread->finished);
        pthread_mutex_destroy(&thread->mutex);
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
    pthread_mutex_lock(&thread->mutex);
    const bool done = thread->done;
    pthread_mutex_unlock(&thread->mutex);
    if (done) return WAIT_OBJECT_0;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    int waited;
    if (milliseconds == INFINITE) {
        TakeToken(thread);
        waited = 0;
    } else {
        const timespec deadline = Deadline(milliseconds);
        do {
            waited = sem_timedwait(&thread->finished, &deadline);
        } while (waited != 0 && errno == EINTR);
    }
    if (waited != 0) return WAIT_TIMEOUT;
    sem_post(&thread->finished);  // for the next waiter
    return WAIT_OBJECT_0;
}

WINAPI_EXPORT BOOL WINAPI CloseHandle(HANDLE handle) {
    auto thread = static_cast<ThreadObject*>(handle);
    if (!thread) return FALSE;
    openHandles.fetch_sub(1);
    pthread_mutex_lock(&thread->mutex);
    thread->closed = true;
    const bool done = thread->done;
    pthread_mutex_unlock(&thread->mutex);
    if (done) {
        // The thread posts its token after it is done: once taken, the
        // thread touches the object no more.
        TakeToken(thread);
        Free(thread);
    }
    return TRUE;
}

WINAPI_EXPORT void WINAPI Sleep(DWORD milliseconds) {
    timespec delay{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    nanosleep(&delay, nullptr);
}

WINAPI_EXPORT DWORD WINAPI WinapiTestOpenThreadHandles() {
    return openHandles.load();
}
