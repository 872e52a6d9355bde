// The checks and conflicts of the document, run again after every change once the author has
// paused: on a worker thread, never blocking the editor, and a result computed for an older
// state of the document is never shown.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/train.h"
#include "model/warning.h"

namespace roz {

// What the live warnings show for one state of the document.
struct LiveResult {
    uint64_t Generation = 0;
    size_t Trains = 0;
    std::vector<Warning> Checks;    // the eight checks, sorted as the save-time window sorts
    std::vector<Warning> Conflicts; // station and line tracks, sorted the same way
};

// Both lists for a timetable and a route definition; a definition the chart cannot draw gives
// one conflict line saying why instead of the line-track conflicts.
LiveResult ComputeLiveResult(const Timetable& timetable, const std::string& routeDefinition,
                             char decimalSeparator);

class LiveChecks : public QObject {
    Q_OBJECT
  public:
    // Where the document is read, on the main thread only.
    struct Source {
        std::function<const TrainVector&()> Trains;
        std::function<TimetableHeader()> Header;
        std::function<std::string()> Route;
    };

    // The quiet time after the last change before the checks run.
    static constexpr int kQuietMilliseconds = 150;
    // The checks run on the worker thread, even for a few trains: sorting a few thousand
    // warnings by the locale's rules already takes longer than an event may. The trains are
    // copied for it in slices of a few milliseconds, so that no event of the editor waits for the
    // copy; the clock is read after every few trains.
    static constexpr int kSliceMilliseconds = 4;
    static constexpr size_t kTrainsBetweenClockReads = 16;

    explicit LiveChecks(Source source, QObject* parent = nullptr);
    ~LiveChecks() override;

    // The document or the route definition changed: a new state, checked after the quiet time.
    void Changed();
    // The latest result that belongs to the state it was computed for; never null.
    std::shared_ptr<const LiveResult> Result() const { return result_; }
    // Whether the document has changed since the result shown was computed.
    bool Pending() const { return result_->Generation != generation_; }
    uint64_t Generation() const { return generation_; }
    // Results that arrived after the document had changed again, and were dropped.
    int DroppedResults() const { return dropped_; }

    // For tests: runs on the worker before each computation (to make it slow), and the quiet
    // time to use.
    void SetWorkerHook(std::function<void()> hook) { hook_ = std::move(hook); }
    void SetQuietTime(int milliseconds) { quiet_.setInterval(milliseconds); }

  signals:
    // A new result is shown.
    void Updated();
    // The document changed: the result shown is pending until the next Updated.
    void StateChanged();

  private:
    void Start();
    void CopySlice(uint64_t generation);
    void Launch(uint64_t generation);
    void Deliver(std::shared_ptr<const LiveResult> result);
    // Lets go of what the main thread no longer needs on the worker: at 100 000 trains a copy
    // of the trains or a result takes tens of milliseconds to free.
    template <class T> void FreeOnWorker(std::shared_ptr<T> data);

    Source source_;
    QTimer quiet_;
    QThreadPool pool_;
    uint64_t generation_ = 0;
    // The generation as the worker reads it: a computation for an older one is not begun.
    std::atomic<uint64_t> latest_ = 0;
    std::shared_ptr<const LiveResult> result_;
    std::shared_ptr<Timetable> copy_; // being filled slice by slice
    std::string route_;
    char separator_ = ',';
    std::function<void()> hook_;
    int dropped_ = 0;
};

} // namespace roz
