// The live checks: a quiet-time timer, a copy of the trains taken in slices, one worker thread,
// and a generation number that tells a current result from an outdated one.
#include "ui/live_checks.h"

#include <QElapsedTimer>
#include <QPointer>
#include <exception>

#include "chart/line_track_conflicts.h"
#include "file/checks.h"
#include "model/conflicts.h"
#include "model/text.h"
#include "qtcore/warnings_sort.h"

namespace roz {

LiveResult ComputeLiveResult(const Timetable& timetable, const std::string& routeDefinition,
                             char decimalSeparator) {
    LiveResult result;
    result.Trains = timetable.Trains.size();
    result.Checks = SortWarnings(CheckTimetableWarnings(timetable, routeDefinition, decimalSeparator));
    std::vector<Warning> conflicts = StationTrackConflictWarnings(timetable.Trains);
    try {
        std::vector<Warning> lines = LineTrackConflictWarnings(timetable.Trains, routeDefinition);
        conflicts.insert(conflicts.end(), std::make_move_iterator(lines.begin()),
                         std::make_move_iterator(lines.end()));
    } catch (const std::exception& error) {
        // Code page 1250: "Konflikty torów szlakowych niesprawdzone: ".
        conflicts.push_back({"Konflikty tor\xF3w szlakowych niesprawdzone: " + WithFullStop(error.what())});
    }
    result.Conflicts = SortWarnings(std::move(conflicts));
    return result;
}

LiveChecks::LiveChecks(Source source, QObject* parent)
    : QObject(parent), source_(std::move(source)), result_(std::make_shared<LiveResult>()) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, &LiveChecks::Start);
    // One worker: a newer state waits for the older computation instead of racing it.
    pool_.setMaxThreadCount(1);
}

LiveChecks::~LiveChecks() {
    pool_.clear();
    pool_.waitForDone();
}

template <class T> void LiveChecks::FreeOnWorker(std::shared_ptr<T> data) {
    if (data) pool_.start([data = std::move(data)]() mutable { data.reset(); });
}

void LiveChecks::Changed() {
    ++generation_;
    latest_ = generation_;
    FreeOnWorker(std::move(copy_));
    quiet_.start();
    emit StateChanged();
}

void LiveChecks::Start() {
    route_ = source_.Route();
    separator_ = SystemDecimalSeparator();
    copy_ = std::make_shared<Timetable>();
    copy_->Header = source_.Header();
    copy_->Trains.reserve(source_.Trains().size());
    CopySlice(generation_);
}

void LiveChecks::CopySlice(uint64_t generation) {
    // A change since the copy began restarted the quiet time and dropped the copy.
    if (generation != generation_ || !copy_) return;
    const TrainVector& trains = source_.Trains();
    QElapsedTimer clock;
    clock.start();
    TrainVector& copy = copy_->Trains;
    while (copy.size() < trains.size()) {
        const size_t end = std::min(trains.size(), copy.size() + kTrainsBetweenClockReads);
        copy.insert(copy.end(), trains.begin() + static_cast<ptrdiff_t>(copy.size()),
                    trains.begin() + static_cast<ptrdiff_t>(end));
        if (copy.size() < trains.size() && clock.elapsed() >= kSliceMilliseconds) {
            QTimer::singleShot(0, this, [this, generation] { CopySlice(generation); });
            return;
        }
    }
    Launch(generation);
}

void LiveChecks::Launch(uint64_t generation) {
    std::shared_ptr<const Timetable> timetable = std::move(copy_);
    QPointer<LiveChecks> self(this);
    // Nothing queued is cleared here: a cleared computation would free its copy of the trains on
    // this thread. One that is outdated when the worker comes to it ends at once instead. The
    // destructor waits for the worker, so `this` outlives every computation.
    pool_.start([this, self, timetable = std::move(timetable), route = route_, separator = separator_,
                 generation, hook = hook_]() mutable {
        if (generation != latest_) return; // the copy is let go here, on the worker
        if (hook) hook();
        auto result = std::make_shared<LiveResult>(ComputeLiveResult(*timetable, route, separator));
        result->Generation = generation;
        timetable.reset();
        QMetaObject::invokeMethod(
            self.data(),
            [self, result = std::move(result)]() mutable {
                if (self) self->Deliver(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

void LiveChecks::Deliver(std::shared_ptr<const LiveResult> result) {
    if (result->Generation != generation_) {
        ++dropped_;
        FreeOnWorker(std::move(result));
        return;
    }
    std::shared_ptr<const LiveResult> former = std::move(result_);
    result_ = std::move(result);
    FreeOnWorker(std::move(former));
    emit Updated();
}

} // namespace roz
