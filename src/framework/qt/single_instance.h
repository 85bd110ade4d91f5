#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/single_instance_payload.h"

namespace vorna::qt {

// The per-user guard: a lock file against two first launches racing and a local socket that
// carries a later launch's payload to the running instance, both in a folder of this user's alone.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome { First, HandedOver };
    struct Acquired {
        Outcome outcome;
        std::unique_ptr<SingleInstanceGuard> guard;  // for the first launch
    };

    // Before the application object exists: take the lock, or hand `launch` to the instance that
    // holds it (HandedOver once its socket accepts, even when it never confirms within `timeout`).
    // Fails with a description when there is no private folder, the socket's path cannot be bound,
    // or the holder was not listening within `timeout`: a second instance never starts unguarded.
    static std::expected<Acquired, std::string> acquire(const std::string& identifier, const SecondLaunch& launch,
                                                        std::chrono::milliseconds timeout);

    // In the first instance, once the application object exists: accept later launches.
    std::expected<void, std::string> listen(std::function<void(SecondLaunch)> on_launch);

    ~SingleInstanceGuard() override;

private:
    SingleInstanceGuard(QString socket_path, std::unique_ptr<QLockFile> lock);
    void on_connection();

    QString socket_path_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void(SecondLaunch)> on_launch_;
};

// Why `path` is no folder of this user's alone (a real folder, not a link, owned by the effective
// user, with no access for group or others), or nothing when it is one.
std::optional<std::string> not_private_folder(const QString& path);

// The per-user folder of the guard: XDG_RUNTIME_DIR when it is private; else, made when missing,
// "{identifier}-runtime" in the user's cache folder (XDG_CACHE_HOME, else ~/.cache), which must be
// private as well. Never a fixed name under /tmp, which another user may have made first.
std::expected<QString, std::string> runtime_directory(const std::string& identifier);

}  // namespace vorna::qt
