// The recovery writer: a delay after the first change, the document taken in time-boxed
// slices (a change meanwhile starts it again, so the file never mixes two states), then one
// worker thread that writes it atomically and removes it in the order asked.
#include "recovery/recovery_writer.h"

#include <QElapsedTimer>
#include <QFile>
#include <filesystem>

#include "file/atomic_file.h"
#include "file/recovery_format.h"
#include "qtcore/file_names.h"

namespace roz {

RecoveryWriter::RecoveryWriter(RecoveryStore& store, Source source, int delayMs, QObject* parent)
    : QObject(parent), store_(store), source_(std::move(source)) {
    worker_.setMaxThreadCount(1);
    delay_.setSingleShot(true);
    delay_.setInterval(delayMs);
    connect(&delay_, &QTimer::timeout, this, &RecoveryWriter::StartTaking);
    slice_.setSingleShot(true);
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &RecoveryWriter::TakeSlice);
}

RecoveryWriter::~RecoveryWriter() {
    worker_.waitForDone();
}

void RecoveryWriter::StartTaking() {
    taking_ = true;
    restart_ = false;
    taken_ = 0;
    text_.clear();
    // Room for the whole document at once: growing a large text would copy it inside a slice.
    text_.reserve(source_.Trains().size() * 320 + 1024);
    // Absolute, as a recovery file must name its document's file.
    const QString fileName = source_.FileName();
    std::string name;
    if (!fileName.isEmpty()) {
        std::error_code error;
        const std::filesystem::path path = FileNamePath(fileName),
                                    absolute = std::filesystem::absolute(path, error);
        name = (error ? path : absolute).string();
    }
    const std::string savedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    AppendRecoveryPreamble(text_, name, savedAt, source_.Header(), source_.Trains().size(),
                           source_.FileState ? source_.FileState() : FileIdentity{});
    TakeSlice();
}

void RecoveryWriter::DocumentChanged() {
    if (taking_) {
        // What was taken so far may be out of date: the next slice starts from the beginning.
        restart_ = true;
        return;
    }
    if (!delay_.isActive()) delay_.start();
}

void RecoveryWriter::DocumentSaved() {
    delay_.stop();
    slice_.stop();
    taking_ = false;
    text_.clear();
    const QString file = store_.OwnFile();
    Enqueue([file] { QFile::remove(file); });
}

void RecoveryWriter::Flush() {
    while (delay_.isActive() || taking_) {
        if (delay_.isActive()) {
            delay_.stop();
            StartTaking();
        }
        while (taking_)
            TakeSlice();
    }
    worker_.waitForDone();
}

void RecoveryWriter::TakeSlice() {
    if (!taking_) return;
    if (restart_) {
        StartTaking();
        return;
    }
    const TrainVector& trains = source_.Trains();
    QElapsedTimer clock;
    clock.start();
    constexpr size_t kStep = 64;
    while (taken_ < trains.size()) {
        const size_t to = std::min(trains.size(), taken_ + kStep);
        AppendRecoveryTrains(text_, trains, taken_, to);
        taken_ = to;
        if (clock.elapsed() >= kSliceMs && taken_ < trains.size()) {
            slice_.start();
            return;
        }
    }
    taking_ = false;
    const QString file = store_.OwnFile();
    if (file.isEmpty()) { // the store's folder is not used
        text_ = {};
        return;
    }
    // The destructor waits for the worker, so the window's side is still there when it posts.
    Enqueue([this, file, text = std::move(text_)] {
        try {
            ReplaceWithPrivateFile(FileNamePath(file), text);
        } catch (const std::exception&) {
            return; // a full disk must not stop the editing; the next change tries again
        }
        QMetaObject::invokeMethod(
            this, [this] { emit Written(); }, Qt::QueuedConnection);
    });
    text_ = {};
}

void RecoveryWriter::Enqueue(std::function<void()> task) {
    worker_.start(std::move(task));
}

} // namespace roz
