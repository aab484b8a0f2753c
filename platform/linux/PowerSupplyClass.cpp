/*
 * Takes snapshots of the class and lets its readers share one for as long as somebody keeps it.
 * keepers_ counts the holders of kept_, which are the KeptSnapshot objects and the hand-over while
 * it runs its callbacks. Without a snapshot thread, takeSnapshotThen takes a snapshot and runs the
 * callback on the spot. With one, callbacks queue in waiting_ and handedOver runs them, called
 * directly after a quick answer or through post_ after a late one.
 */
#include "platform/linux/PowerSupplyClass.h"

#include <algorithm>
#include <chrono>

#include "platform/linux/EndingSignal.h"
#include "platform/linux/SnapshotThread.h"

// A snapshot taken through the port: the first one alive takes the class's snapshot, the
// last one to go lets it go.
class PowerSupplyClass::KeptSnapshot : public BatterySnapshot {
  public:
    explicit KeptSnapshot(PowerSupplyClass& owner) : owner_(owner) {
        if (owner_.keepers_++ == 0) {
            owner_.kept_ = owner_.take();
        }
    }
    ~KeptSnapshot() override {
        if (--owner_.keepers_ == 0) {
            owner_.kept_.reset();
        }
    }

    KeptSnapshot(const KeptSnapshot&) = delete;
    KeptSnapshot& operator=(const KeptSnapshot&) = delete;

  private:
    // Must outlive this object, whose destructor still changes the count there.
    PowerSupplyClass& owner_;
};

PowerSupplyClass::PowerSupplyClass(std::string root, std::function<std::int64_t()> clockMs)
    : root_(std::move(root)),
      clockMs_(std::move(clockMs)),
      alive_(std::make_shared<PowerSupplyClass*>(this)) {
    if (!clockMs_) {
        clockMs_ = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
    }
}

// The thread ends first because its two callbacks use this object. A hand-over already posted but
// not yet run then finds alive_ gone and does nothing.
PowerSupplyClass::~PowerSupplyClass() {
    thread_.reset();  // waits for the snapshot under way
    alive_.reset();
}

std::shared_ptr<const ClassSnapshot> PowerSupplyClass::take() {
    if (endingSignalArrived()) {
        return std::make_shared<const ClassSnapshot>();  // nothing read: the class unlisted
    }
    std::lock_guard<std::mutex> lock(taking_);
    // The exchange clears the wish as it reads it, so one freshAlarmWanted() serves one snapshot,
    // and a wish made after this line waits for the next.
    const SnapshotMoment moment{clockMs_(), freshAlarm_.exchange(false)};
    return ClassSnapshot::read(root_, layouts_, moment);
}

// A new snapshot is not stored here, so without a keeper two calls in a row may show different
// moments.
std::shared_ptr<const ClassSnapshot> PowerSupplyClass::snapshot() {
    return kept_ ? kept_ : take();
}

std::unique_ptr<BatterySnapshot> PowerSupplyClass::takeSnapshot() {
    return std::make_unique<KeptSnapshot>(*this);
}

void PowerSupplyClass::readOnThread(std::function<void(std::function<void()>)> post,
                                    std::chrono::milliseconds wait) {
    post_ = std::move(post);
    std::weak_ptr<PowerSupplyClass*> alive = alive_;
    thread_ = std::make_unique<SnapshotThread>(
        [this] { return take(); },
        [this, alive](std::shared_ptr<const ClassSnapshot> snapshot) {
            post_([alive, snapshot = std::move(snapshot)] {
                if (const std::shared_ptr<PowerSupplyClass*> owner = alive.lock()) {
                    (*owner)->handedOver(snapshot);
                }
            });
        },
        wait);
}

void PowerSupplyClass::takeSnapshotThen(void (*then)(WindowHandle), WindowHandle window) {
    if (!thread_) {
        const KeptSnapshot kept(*this);
        then(window);
        return;
    }
    // The same callback for the same window queues once, so several ticks during one slow snapshot
    // lead to a single run.
    const bool waits = std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
        return w.then == then && w.window == window;
    });
    if (!waits) {
        waiting_.push_back({then, window});
    }
    // One request serves all that wait. When no quick answer comes, asked_ stays set until the
    // posted hand-over clears it.
    if (!asked_) {
        asked_ = true;
        if (std::shared_ptr<const ClassSnapshot> quick = thread_->requestAndWait()) {
            handedOver(std::move(quick));
        }
    }
}

void PowerSupplyClass::handedOver(std::shared_ptr<const ClassSnapshot> snapshot) {
    // The flag and the queue are cleared before the callbacks run, so that one of them can ask for
    // the next snapshot without disturbing the loop below.
    asked_ = false;
    const std::vector<Waiting> now = std::move(waiting_);
    waiting_.clear();
    // Kept while they run. One that runs a modal loop may see another hand-over inside it:
    // that one keeps its own snapshot meanwhile and gives this one back when it is done.
    struct Keep {
        PowerSupplyClass& owner;
        std::shared_ptr<const ClassSnapshot> outer;
        Keep(PowerSupplyClass& o, std::shared_ptr<const ClassSnapshot> s)
            : owner(o), outer(std::move(o.kept_)) {
            owner.kept_ = std::move(s);
            ++owner.keepers_;
        }
        // With one KeptSnapshot alive the count goes from 1 to 2 and back to 1, so its snapshot
        // returns; with none it goes from 0 to 1 and back to 0, and nothing stays kept.
        ~Keep() { owner.kept_ = --owner.keepers_ == 0 ? nullptr : std::move(outer); }
    } keep(*this, std::move(snapshot));
    for (const Waiting& w : now) {
        w.then(w.window);
    }
}
