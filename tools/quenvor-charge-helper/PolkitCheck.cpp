/*
 * Asks polkit over the bus whether a caller may change the charge limits, and hands the yes or no
 * to a callback. checkAuthorization sends the question and returns at once; onAnswer runs later
 * from the bus's loop, and whatever is not a clear yes becomes false.
 */
#include "tools/quenvor-charge-helper/PolkitCheck.h"

#include <stdio.h>

#include <memory>

namespace {

// Long enough for a password typed slowly in the authentication agent's dialog.
constexpr std::uint64_t answerTimeoutMicroseconds = 5ULL * 60 * 1000 * 1000;
constexpr std::uint32_t allowUserInteraction = 1;

// Takes over the callback that checkAuthorization put on the heap, so it is freed on every way
// out.
int onAnswer(sd_bus_message* reply, void* data, sd_bus_error* /*error*/) {
    std::unique_ptr<std::function<void(bool)>> answered(
        static_cast<std::function<void(bool)>*>(data));
    int authorised = 0;
    int challenge = 0;
    if (const sd_bus_error* failed = sd_bus_message_get_error(reply)) {
        fprintf(stderr, "quenvor-charge-helper: polkit: %s: %s\n", failed->name,
                failed->message != nullptr ? failed->message : "");
    } else if (sd_bus_message_enter_container(reply, 'r', "bba{ss}") < 0 ||
               sd_bus_message_read(reply, "bb", &authorised, &challenge) < 0) {
        // A reply that breaks off halfway may already have set authorised, so it is put back to
        // no.
        authorised = 0;
    }
    (*answered)(authorised > 0);
    return 0;
}

}  // namespace

int checkAuthorization(sd_bus* bus, const char* sender, std::function<void(bool)> answered) {
    sd_bus_message* call = nullptr;
    int result = sd_bus_message_new_method_call(
        bus, &call, "org.freedesktop.PolicyKit1", "/org/freedesktop/PolicyKit1/Authority",
        "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization");
    if (result < 0) {
        return result;
    }
    // The subject is the caller's bus connection, never this process.
    result = sd_bus_message_append(call, "(sa{sv})sa{ss}us", "system-bus-name", 1, "name", "s",
                                   sender, chargeLimitAction, 0, allowUserInteraction, "");
    // Lives on the heap because the answer comes after this function has returned.
    auto* waiting = new std::function<void(bool)>(std::move(answered));
    if (result >= 0) {
        result =
            sd_bus_call_async(bus, nullptr, call, onAnswer, waiting, answerTimeoutMicroseconds);
    }
    sd_bus_message_unref(call);
    // onAnswer will not run when sending failed, so the callback is freed here.
    if (result < 0) {
        delete waiting;
    }
    return result;
}
