/*
 * Queues jobs until the first of three events lets them go: a painted frame, an event-loop pass
 * that finds no visible window, or a one-second timer. The first job queued posts both timers.
 * From the release on, new jobs skip the queue and go straight to the event loop. The state is
 * shared and has no lock, so all calls belong on one thread.
 */
#include "platform/qt/FirstFrame.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

namespace {

struct Job {
    QPointer<QObject> context;
    std::function<void()> run;
};

std::vector<Job> held;
bool released = false;
bool checkPosted = false;
// Each timer compares the number it captured with this one, so a timer left from before a restart
// does nothing.
int generation = 0;  // of the start-up whose timers are running

void release() {
    if (released) {
        return;
    }
    released = true;
    // After the paint that called for it has been shown: from the event loop.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // Taken out of the shared queue before a job runs: one that restarts the holding and
        // queues more does not change the list being walked.
        std::vector<Job> jobs = std::move(held);
        held.clear();
        for (Job& job : jobs) {
            if (job.context) {
                job.run();
            }
        }
    });
}

bool windowAwaitsFrame() {
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            return true;  // shown before the loop began and not painted since
        }
    }
    return false;
}

}  // namespace

void firstFrame::later(QObject* context, std::function<void()> job) {
    if (released) {
        QTimer::singleShot(0, context, std::move(job));
        return;
    }
    held.push_back({context, std::move(job)});
    if (!checkPosted) {
        checkPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [from = generation] {
            if (from == generation && !windowAwaitsFrame()) {
                release();
            }
        });
        QTimer::singleShot(1000, QCoreApplication::instance(), [from = generation] {
            if (from == generation) {
                release();
            }
        });
    }
}

void firstFrame::painted() {
    // A frame painted before the first job was queued is ignored; that job waits for the next
    // frame or a timer.
    if (checkPosted) {
        release();
    }
}

void firstFrame::restart() {
    released = false;
    checkPosted = false;
    ++generation;
}
