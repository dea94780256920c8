/*
 * Asks the shared fader to change to Scene1 over two seconds; when no fader is available the call
 * does nothing.
 */
#include "flow/fade_sample.h"

#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "platform/registry.h"

void FadeSample::FadeScene() {
    if (FadeManager* f = Singleton<FadeManager>::Instance(world())) f->LoadScene("Scene1", 2);
}

namespace {
const engine::ClassRegistration<FadeSample> reg("FadeSample", "Component",
                                                [](auto& c) { c.method("FadeScene", &FadeSample::FadeScene); });
}
