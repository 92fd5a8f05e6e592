#pragma once

#include "second_start_limits.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace tollvane::host {

struct SecondStart {
    QString directory;
    QStringList arguments; // the program path first
};

// The hand-over's bytes: the directory, then for each argument a NUL byte and the argument (UTF-8).
QByteArray encodeSecondStart(const SecondStart& start);
// Splits at NUL bytes: the first piece is the directory, the rest are the arguments.
SecondStart decodeSecondStart(const QByteArray& payload);

#ifndef Q_OS_WIN
// The folder for the lock and the socket: `runtimeDir` (the session's XDG_RUNTIME_DIR) when it is a
// real folder of this user that nobody else may enter; otherwise `<tempDir>/tollvane-<uid>` (or
// `-1` … `-9` after it, when another user holds that name), made with mode 0700, or tightened to it
// when it is ours, and checked the same way. Never a fixed name in the shared temporary folder
// that another user could have made first. Empty when no such folder can be had.
QString privateRuntimeFolder(const QString& runtimeDir, const QString& tempDir);
#endif

// One running instance per user session, keyed by the program's identifier.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary,     // this process owns the instance and listens for later starts
        Forwarded,   // another instance runs and has received this command line
        Unreachable, // another instance runs but could not be reached; this start ends as well
    };

    static std::unique_ptr<SingleInstance> create(const QString& identifier);

    // Becomes the primary instance, or hands `start` to the running one.
    virtual Role start(const SecondStart& start) = 0;

signals:
    // In the primary, on its main thread: a later start's directory and arguments.
    void secondStarted(const tollvane::host::SecondStart& start);

protected:
    using QObject::QObject;
};

} // namespace tollvane::host
