/*
 * Hands a job to a detached worker or, without threads, to the main loop, and posts the function
 * the job returns as its second half.
 */
#include "platform/background.h"

#include <chrono>
#include <thread>

namespace engine {

bool hasThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

void runInBackground(const Poster& post, std::function<std::function<void()>()> work) {
    if (hasThreads()) {
        try {
            // The thread copies `work` rather than taking it over, so the fallback below still has
            // it when the thread cannot start.
            std::thread([post, work] { post(work()); }).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the main loop does the work, a little later.
        }
    }
    runOnMainLoop(post, std::move(work));
}

void runOnMainLoop(const Poster& post, std::function<std::function<void()>()> work) {
    post([post, work = std::move(work)] { post(work()); });
}

void yieldToBackground(double seconds) {
    if (hasThreads() && seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace engine
