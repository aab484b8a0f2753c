/*
 * Serves the charge limit's D-Bus interface on the system bus until it has been idle long enough.
 * runBusService registers the vtable and runs the loop; sd-bus hands the handlers its one Service
 * as their data pointer. getLimits answers at once, while the three changing calls go through
 * change, which keeps the message and answers from polkit's callback. The handlers maintain
 * waiting and lastCall, from which the loop decides when to end.
 */
#include "tools/quenvor-charge-helper/BusService.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <string>

#include "tools/quenvor-charge-helper/PolkitCheck.h"

namespace {

constexpr const char* busName = "com.vantorel.Quenvor.ChargeLimit1";
constexpr const char* objectPath = "/com/vantorel/Quenvor/ChargeLimit1";
constexpr const char* interfaceName = "com.vantorel.Quenvor.ChargeLimit1";
// Idle this long with no call waiting for polkit, the helper ends.
constexpr std::uint64_t idleMicroseconds = 30ULL * 1000 * 1000;

struct Service {
    HelperPaths paths;
    sd_bus* bus = nullptr;
    int waiting = 0;  // calls waiting for polkit's answer
    std::uint64_t lastCall = 0;
};

// The monotonic clock keeps a change of the wall clock from stretching or cutting the idle time.
// For example, 2 s and 500000 ns give 2000500.
std::uint64_t nowMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

void reply(sd_bus_message* call, const ActionResult& result) {
    if (const Refusal* refused = std::get_if<Refusal>(&result)) {
        // Passed through "%s" so that a percent sign in the message, as in "at most 100 %.", is
        // not read as a format.
        sd_bus_reply_method_errorf(call, refused->error, "%s", refused->message.c_str());
        return;
    }
    const Thresholds& inEffect = std::get<Thresholds>(result);
    sd_bus_reply_method_return(call, "uu", inEffect.start, inEffect.end);
}

int getLimits(sd_bus_message* call, void* data, sd_bus_error* /*error*/) {
    auto* service = static_cast<Service*>(data);
    service->lastCall = nowMicroseconds();
    sd_bus_message* answer = nullptr;
    // Once a step fails, its negative result skips the later ones, and returning it makes sd-bus
    // answer with an error. The unref at the end accepts a null answer.
    int result = sd_bus_message_new_method_return(call, &answer);
    result = result < 0 ? result : sd_bus_message_open_container(answer, 'a', "(sbuub)");
    for (const BatteryLimitState& state : listLimits(service->paths)) {
        result = result < 0
                     ? result
                     : sd_bus_message_append(answer, "(sbuub)", state.name.c_str(), state.settable,
                                             state.inEffect.start, state.inEffect.end, state.saved);
    }
    result = result < 0 ? result : sd_bus_message_close_container(answer);
    result = result < 0 ? result : sd_bus_send(nullptr, answer, nullptr);
    sd_bus_message_unref(answer);
    return result;
}

enum class Change { Set, FullOnce, Clear };

const Refusal notAuthorised{HelperError::notAuthorized,
                            "Not authorised to change the charge limit."};

// A change: polkit first, then the action, answered when polkit has answered.
int change(sd_bus_message* call, Service* service, Change what) {
    service->lastCall = nowMicroseconds();
    const char* battery = nullptr;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    int result = what == Change::Set ? sd_bus_message_read(call, "suu", &battery, &start, &end)
                                     : sd_bus_message_read(call, "s", &battery);
    if (result < 0) {
        return result;
    }
    const char* sender = sd_bus_message_get_sender(call);
    if (sender == nullptr) {
        return sd_bus_reply_method_errorf(call, notAuthorised.error, "%s",
                                          notAuthorised.message.c_str());
    }
    std::string name = battery;
    // sd-bus drops its own reference when the handler returns, so the callback needs one to answer
    // later. The reference and the waiting count are taken before polkit is asked, so that the
    // callback finds both whenever it runs.
    sd_bus_message_ref(call);
    ++service->waiting;
    result = checkAuthorization(service->bus, sender, [=](bool authorised) {
        --service->waiting;
        // The idle time restarts at polkit's answer. If the user took 40 s to authenticate,
        // counting from the call would let the loop start leaving at once.
        service->lastCall = nowMicroseconds();
        if (!authorised) {
            reply(call, notAuthorised);
        } else if (what == Change::Set) {
            reply(call, setLimit(service->paths, name, start, end));
        } else if (what == Change::FullOnce) {
            reply(call, chargeFullOnce(service->paths, name));
        } else {
            reply(call, clearLimit(service->paths, name));
        }
        sd_bus_message_unref(call);
    });
    // Undoes what the callback would have undone, so checkAuthorization must not also run the
    // callback when it returns a negative value.
    if (result < 0) {
        --service->waiting;
        sd_bus_message_unref(call);
        return sd_bus_reply_method_errorf(call, notAuthorised.error, "%s",
                                          notAuthorised.message.c_str());
    }
    // A positive result tells sd-bus that the call is taken care of, though no answer has been
    // sent yet.
    return 1;
}

int setLimitCall(sd_bus_message* call, void* data, sd_bus_error*) {
    return change(call, static_cast<Service*>(data), Change::Set);
}
int chargeFullOnceCall(sd_bus_message* call, void* data, sd_bus_error*) {
    return change(call, static_cast<Service*>(data), Change::FullOnce);
}
int clearLimitCall(sd_bus_message* call, void* data, sd_bus_error*) {
    return change(call, static_cast<Service*>(data), Change::Clear);
}

// UNPRIVILEGED lets ordinary users' calls reach the handlers; for the three changes, polkit then
// decides in change. The signatures must match what change reads ("suu" or "s") and what reply and
// getLimits write.
const sd_bus_vtable vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD_WITH_ARGS("GetLimits", SD_BUS_NO_ARGS, SD_BUS_RESULT("a(sbuub)", batteries),
                            getLimits, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_ARGS("SetLimit", SD_BUS_ARGS("s", battery, "u", start, "u", end),
                            SD_BUS_RESULT("u", start, "u", end), setLimitCall,
                            SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_ARGS("ChargeFullOnce", SD_BUS_ARGS("s", battery),
                            SD_BUS_RESULT("u", start, "u", end), chargeFullOnceCall,
                            SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD_WITH_ARGS("ClearLimit", SD_BUS_ARGS("s", battery),
                            SD_BUS_RESULT("u", start, "u", end), clearLimitCall,
                            SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

int runBusService(const HelperPaths& paths) {
    // Starting lastCall at now gives a helper that has had no call yet its full idle time.
    Service service{paths, nullptr, 0, nowMicroseconds()};
    int result = sd_bus_open_system(&service.bus);
    if (result < 0) {
        fprintf(stderr, "quenvor-charge-helper: cannot connect to the system bus: %s\n",
                strerror(-result));
        return 1;
    }
    // The object is registered before the name is requested, so whoever finds the name finds the
    // object too. With flags 0, the request fails instead of queueing when another process owns
    // the name.
    result =
        sd_bus_add_object_vtable(service.bus, nullptr, objectPath, interfaceName, vtable, &service);
    if (result >= 0) {
        result = sd_bus_request_name(service.bus, busName, 0);
    }
    if (result < 0) {
        fprintf(stderr, "quenvor-charge-helper: cannot serve %s: %s\n", busName, strerror(-result));
        sd_bus_flush_close_unref(service.bus);
        return 1;
    }
    bool leaving = false;
    for (;;) {
        result = sd_bus_process(service.bus, nullptr);
        if (result < 0) {
            fprintf(stderr, "quenvor-charge-helper: the system bus failed: %s\n",
                    strerror(-result));
            break;
        }
        if (result > 0) {
            continue;
        }
        std::uint64_t idle = nowMicroseconds() - service.lastCall;
        if (service.waiting == 0 && idle >= idleMicroseconds) {
            // Reached again after the name was released, with nothing left to process. A call
            // handled in between renews lastCall and earns another full idle time, but leaving
            // stays set.
            if (leaving) {
                result = 0;
                break;
            }
            // The name goes first, so that the bus starts a new helper for any later call;
            // calls that came before it went are still answered.
            sd_bus_release_name(service.bus, busName);
            leaving = true;
            continue;
        }
        // While polkit is being asked, there is no time limit. Otherwise idle is below the limit
        // here, so the subtraction cannot wrap: 12 s after the last call, it waits up to 18 s
        // more.
        result =
            sd_bus_wait(service.bus, service.waiting > 0 ? UINT64_MAX : idleMicroseconds - idle);
        if (result < 0 && result != -EINTR) {
            break;
        }
    }
    sd_bus_flush_close_unref(service.bus);
    return result < 0 ? 1 : 0;
}
