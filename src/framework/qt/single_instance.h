#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/single_instance_payload.h"

namespace vorna::qt {

// The per-user guard: a lock file against two first launches racing and a local socket that
// carries a later launch's payload to the running instance.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome { First, HandedOver, Unguarded };

    // Before the application object exists: take the lock, or hand `launch` to the instance that
    // holds it (HandedOver once its socket accepts, even when it never confirms within `timeout`).
    // Unguarded: the holder was not listening within `timeout`; this launch goes on alone.
    static std::pair<Outcome, std::unique_ptr<SingleInstanceGuard>> acquire(const std::string& identifier,
                                                                            const SecondLaunch& launch,
                                                                            std::chrono::milliseconds timeout);

    // In the first instance, once the application exists: accept later launches.
    bool listen(std::function<void(SecondLaunch)> on_launch);

    ~SingleInstanceGuard() override;

private:
    SingleInstanceGuard(QString socket_path, std::unique_ptr<QLockFile> lock);
    void on_connection();

    QString socket_path_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void(SecondLaunch)> on_launch_;
};

// The per-user runtime folder: XDG_RUNTIME_DIR, else a private folder under /tmp.
QString runtime_directory();

}  // namespace vorna::qt
