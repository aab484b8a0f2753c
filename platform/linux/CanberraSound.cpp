#include "platform/linux/CanberraSound.h"

#include <canberra.h>

#include <condition_variable>
#include <mutex>

namespace {

// Signalled from libcanberra's thread when a sound has ended.
struct Finished {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

void onFinished(ca_context*, std::uint32_t, int, void* userdata) {
    auto* finished = static_cast<Finished*>(userdata);
    std::lock_guard<std::mutex> lock(finished->mutex);
    finished->done = true;
    finished->ended.notify_one();
}

// Plays the sound described by key = value and waits for its end; false when it could not
// be started.
bool playAndWait(ca_context* context, const char* key, const char* value) {
    ca_proplist* properties = nullptr;
    if (ca_proplist_create(&properties) != CA_SUCCESS) {
        return false;
    }
    ca_proplist_sets(properties, key, value);
    ca_proplist_sets(properties, CA_PROP_EVENT_DESCRIPTION, "Low battery");
    Finished finished;
    const int result = ca_context_play_full(context, 1, properties, onFinished, &finished);
    ca_proplist_destroy(properties);
    if (result != CA_SUCCESS) {
        return false;
    }
    std::unique_lock<std::mutex> lock(finished.mutex);
    finished.ended.wait(lock, [&] { return finished.done; });
    return true;
}

}  // namespace

CanberraSound::CanberraSound() {
    if (ca_context_create(&context_) != CA_SUCCESS) {
        context_ = nullptr;
        return;
    }
    ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Quenvor", CA_PROP_APPLICATION_ID,
                            "quenvor", nullptr);
}

CanberraSound::~CanberraSound() {
    if (context_ != nullptr) {
        ca_context_destroy(context_);
    }
}

void CanberraSound::playFile(const char* path) {
    if (context_ == nullptr) {
        return;
    }
    if (path != nullptr && path[0] != '\0' && playAndWait(context_, CA_PROP_MEDIA_FILENAME, path)) {
        return;
    }
    playAndWait(context_, CA_PROP_EVENT_ID, "bell");
}
