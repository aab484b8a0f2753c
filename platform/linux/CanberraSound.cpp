#include "platform/linux/CanberraSound.h"

#include <canberra.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/linux/EndingSignal.h"
#include "platform/linux/LoadedLibrary.h"
#include "platform/linux/PosixFile.h"
#include "platform/linux/WaveLength.h"

// The calls are the library's own, as its header declares them.
static_assert(std::is_same_v<decltype(CanberraSound::Calls::contextPlayFull),
                             decltype(&ca_context_play_full)>);
static_assert(
    std::is_same_v<decltype(CanberraSound::Calls::proplistCreate), decltype(&ca_proplist_create)>);
static_assert(
    std::is_same_v<decltype(CanberraSound::Calls::proplistSets), decltype(&ca_proplist_sets)>);
static_assert(std::is_same_v<decltype(CanberraSound::Calls::proplistDestroy),
                             decltype(&ca_proplist_destroy)>);

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether a signal asks the program to end.
constexpr std::chrono::milliseconds signalLook{50};
// Beyond the file's own length: the sound server's start and its report of the end.
constexpr std::chrono::milliseconds endSlack{500};

// One sound, shared by the caller that waits for it, the thread that opens the file and
// libcanberra's thread that reports its end; the last of them to let go closes the file.
struct Playing {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    std::optional<Clock::time_point> endBy;  // known once the file's length is
    int fd = -1;

    ~Playing() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    void end() {
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        changed.notify_all();
    }
};

void onFinished(ca_context*, std::uint32_t, int, void* userdata) {
    const std::unique_ptr<std::shared_ptr<Playing>> playing(
        static_cast<std::shared_ptr<Playing>*>(userdata));
    (*playing)->end();
}

// Starts the sound described by key = value; false when it could not be started. Its end is
// reported to playing.
bool start(const CanberraSound::Calls& ca, ca_context* context, const char* key, const char* value,
           const std::shared_ptr<Playing>& playing) {
    ca_proplist* properties = nullptr;
    if (ca.proplistCreate(&properties) != CA_SUCCESS) {
        return false;
    }
    ca.proplistSets(properties, key, value);
    ca.proplistSets(properties, CA_PROP_EVENT_DESCRIPTION, "Low battery");
    auto* reference = new std::shared_ptr<Playing>(playing);
    const int result = ca.contextPlayFull(context, 1, properties, onFinished, reference);
    ca.proplistDestroy(properties);
    if (result != CA_SUCCESS) {
        delete reference;  // the callback runs only for a sound that started
        return false;
    }
    return true;
}

// The file at path opened for reading when it is a regular file, without waiting on
// anything else that may stand there; -1 otherwise.
int openRegularFile(const std::string& path) {
    struct stat status {};
    return path.empty()
               ? -1
               : openRegular(AT_FDCWD, path.c_str(), O_RDONLY, status, LookFirst::Yes).release();
}

std::optional<std::uint64_t> lengthMs(int fd) {
    unsigned char header[4096];
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    if (got <= 0) {
        return std::nullopt;
    }
    return waveLengthMs(std::span<const unsigned char>(header, static_cast<std::size_t>(got)));
}

// On the sound's own thread: the checks that may block, then the sound (or the bell).
void play(const CanberraSound::Calls& ca, const std::shared_ptr<ca_context>& context,
          const std::string& path, const std::shared_ptr<Playing>& playing) {
    const int fd = openRegularFile(path);
    if (fd >= 0) {
        const std::optional<std::uint64_t> length = lengthMs(fd);
        {
            std::lock_guard<std::mutex> lock(playing->mutex);
            playing->fd = fd;
            if (length) {
                playing->endBy = Clock::now() + std::chrono::milliseconds(*length) + endSlack;
            }
        }
        // The open file itself, by its descriptor's name: what was checked is what plays.
        const std::string name = "/proc/self/fd/" + std::to_string(fd);
        if (start(ca, context.get(), CA_PROP_MEDIA_FILENAME, name.c_str(), playing)) {
            return;
        }
        std::lock_guard<std::mutex> lock(playing->mutex);
        playing->endBy.reset();
    }
    if (!start(ca, context.get(), CA_PROP_EVENT_ID, "bell", playing)) {
        playing->end();
    }
}

}  // namespace

CanberraSound::CanberraSound() = default;
CanberraSound::~CanberraSound() = default;

bool CanberraSound::ready() {
    if (context_ || library_) {
        return context_ != nullptr;
    }
    // Loaded at the first sound: most runs play none, and the library brings five more.
    library_ = std::make_unique<LoadedLibrary>("libcanberra.so.0");
    decltype(&ca_context_destroy) contextDestroy = nullptr;
    decltype(&ca_context_change_props) contextChangeProps = nullptr;
    decltype(&ca_context_create) contextCreate = nullptr;
    if (!library_->find(contextCreate, "ca_context_create") ||
        !library_->find(contextDestroy, "ca_context_destroy") ||
        !library_->find(contextChangeProps, "ca_context_change_props") ||
        !library_->find(calls_.contextPlayFull, "ca_context_play_full") ||
        !library_->find(calls_.proplistCreate, "ca_proplist_create") ||
        !library_->find(calls_.proplistSets, "ca_proplist_sets") ||
        !library_->find(calls_.proplistDestroy, "ca_proplist_destroy")) {
        return false;
    }
    ca_context* context = nullptr;
    if (contextCreate(&context) != CA_SUCCESS) {
        return false;
    }
    contextChangeProps(context, CA_PROP_APPLICATION_NAME, "Quenvor", CA_PROP_APPLICATION_ID,
                       "quenvor", nullptr);
    context_.reset(context, contextDestroy);
    return true;
}

void CanberraSound::playFile(const char* path) {
    if (endingSignalArrived() || !ready()) {
        return;
    }
    const Clock::time_point latest = Clock::now() + longestWait;
    auto playing = std::make_shared<Playing>();
    std::thread(play, calls_, context_, std::string(path != nullptr ? path : ""), playing).detach();

    std::unique_lock<std::mutex> lock(playing->mutex);
    while (!playing->ended && !endingSignalArrived()) {
        const Clock::time_point endBy = playing->endBy ? std::min(*playing->endBy, latest) : latest;
        const Clock::time_point now = Clock::now();
        if (now >= endBy) {
            break;
        }
        playing->changed.wait_for(lock, std::min<Clock::duration>(endBy - now, signalLook));
    }
}
