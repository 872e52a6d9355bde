// Saving into a folder the user may not write. Root may write anywhere, so as root the save
// runs in a child process as the user nobody: this test program running only the one test,
// with the folder in its environment.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <functional>
#include <unistd.h>

namespace roz {

using SaveInto = std::function<void(const QString& folder)>;

// In the child process: runs the save into the folder named by the parent and returns true,
// after which the test returns at once. In the parent: false.
inline bool RanAsUnprivilegedChild(const SaveInto& save) {
    const QByteArray folder = qgetenv("ROZ_UNWRITABLE_FOLDER");
    if (folder.isEmpty()) return false;
    save(QString::fromLocal8Bit(folder));
    return true;
}

struct UnprivilegedOutcome {
    bool Skipped = false;
    bool Ok = true;
    QByteArray Output;
};

// Runs the save with the folder unwritable for it: in this process with the folder made
// read-only when not root, else in a child as nobody (parentFolder and folder are opened for
// reading to it, and a copy of this program is put into parentFolder). testName is the test
// function the child runs.
inline UnprivilegedOutcome SaveAsUnprivileged(const QString& parentFolder, const QString& folder,
                                              const char* testName, const SaveInto& save) {
    UnprivilegedOutcome outcome;
    if (::geteuid() != 0) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        save(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return outcome;
    }
    // Readable by nobody, writable only by root.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(parentFolder, open);
    QFile::setPermissions(folder, open);
    // Nobody may not reach the build folder when the clone lives in a private home folder: the
    // child is a copy of this program beside the folder.
    const QString program = parentFolder + QStringLiteral("/unprivileged-test");
    QFile::remove(program);
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program) ||
        !QFile::setPermissions(program, open)) {
        return {false, false, "cannot copy the test program for nobody"};
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ROZ_UNWRITABLE_FOLDER"), folder);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(QStringLiteral("/"));
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                 QStringLiteral("--clear-groups"), program, QString::fromLatin1(testName)});
    if (!child.waitForStarted()) return {true, false, "setpriv cannot be started"};
    const bool finished = child.waitForFinished(60000);
    outcome.Output = child.readAllStandardOutput() + child.readAllStandardError();
    if (outcome.Output.contains("setpriv:")) {
        outcome.Skipped = true;
        return outcome;
    }
    outcome.Ok = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return outcome;
}

} // namespace roz
