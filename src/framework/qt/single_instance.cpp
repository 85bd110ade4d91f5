/*
 * Keeps one running instance per identifier. A lock file in a private runtime folder decides which
 * launch comes first, and later launches send their working folder and arguments over a local
 * socket beside it. acquire() either takes the lock or hands the launch over; the first instance
 * then calls listen(), and on_connection() decodes each message and passes it to the callback. A
 * message is a 4-byte big-endian length followed by the encoded payload, and the receiver replies
 * with one byte.
 */
#include "framework/qt/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vorna::qt {
namespace {

// The largest payload length the receiver accepts, 1 MiB. A larger announced length aborts the
// connection before the body is read.
constexpr qsizetype max_payload_bytes = 1 << 20;
// The one byte the receiver writes back once a whole message has arrived.
constexpr char ack_byte = '\x06';

// A 300-byte payload becomes the prefix 00 00 01 2C followed by those 300 bytes.
QByteArray frame(const std::string& payload) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
    out.append(payload.data(), static_cast<qsizetype>(payload.size()));
    return out;
}

// The value is clamped at 0 so that a passed deadline can never produce -1, which Qt's waitFor
// calls read as waiting without limit.
int remaining_ms(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Whether the running instance was reached. Once it accepts the connection the payload is its:
// the wait for its confirmation ends at the deadline, confirmed or not, as a hung instance takes
// the payload up when it runs again.
bool hand_over(const QString& path, const QByteArray& framed, std::chrono::steady_clock::time_point deadline) {
    QLocalSocket socket;
    socket.connectToServer(path);
    // Refused or unreachable returns false, so acquire() tries the lock again.
    if (!socket.waitForConnected(remaining_ms(deadline))) return false;
    socket.write(framed);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining_ms(deadline))) return true;
    }
    // Any single reply byte ends the wait; its value is not checked.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining_ms(deadline))) return true;
    }
    return true;
}

}  // namespace

// Returns why `path` is unfit, or nothing. lstat does not follow a symbolic link, so a link to a
// folder is reported as not a folder. Mode 0755 fails the group/other check and is reported as
// "(mode 0755)".
std::optional<std::string> not_private_folder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) return path.toStdString() + " cannot be read";
    if (!S_ISDIR(info.st_mode)) return path.toStdString() + " is not a folder";
    if (info.st_uid != ::geteuid()) return path.toStdString() + " belongs to user " + std::to_string(info.st_uid);
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return path.toStdString() + " is open to other users (mode " + mode + ")";
    }
    return std::nullopt;
}

namespace {

// A relative value is treated as unset.
QString absolute_env(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return value.startsWith(QLatin1Char('/')) ? value : QString();
}

// The order is XDG_CACHE_HOME, then HOME/.cache, then the password entry's home plus /.cache. The
// result is empty when none of them gives a path.
QString cache_directory() {
    if (QString cache = absolute_env("XDG_CACHE_HOME"); !cache.isEmpty()) return cache;
    QString home = absolute_env("HOME");
    if (home.isEmpty()) {
        if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr)
            home = QFile::decodeName(user->pw_dir);
    }
    return home.isEmpty() ? QString() : home + QStringLiteral("/.cache");
}

}  // namespace

std::expected<QString, std::string> runtime_directory(const std::string& identifier) {
    // XDG_RUNTIME_DIR is used only when it is absolute and private. Otherwise the folder is e.g.
    // HOME/.cache/ID-runtime.
    if (QString xdg = absolute_env("XDG_RUNTIME_DIR"); !xdg.isEmpty() && !not_private_folder(xdg)) return xdg;
    // The same place for every launch of this user, whatever others made under /tmp.
    const QString cache = cache_directory();
    if (cache.isEmpty()) return std::unexpected("XDG_RUNTIME_DIR is unset or not private, and there is no home folder");
    const QString folder = cache + QLatin1Char('/') + QString::fromStdString(identifier) + QStringLiteral("-runtime");
    // The result of mkdir is ignored: the privacy check below tells both a folder that already
    // existed and a failed creation apart from a fresh private one.
    QDir().mkpath(cache);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);  // whether it was there already, the check says
    if (auto why = not_private_folder(folder))
        return std::unexpected("XDG_RUNTIME_DIR is unset or not private, and " + *why);
    return folder;
}

SingleInstanceGuard::SingleInstanceGuard(QString socket_path, std::unique_ptr<QLockFile> lock)
    : socket_path_(std::move(socket_path)), lock_(std::move(lock)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (server_ != nullptr) server_->close();
}

std::expected<SingleInstanceGuard::Acquired, std::string> SingleInstanceGuard::acquire(
    const std::string& identifier, const SecondLaunch& launch, std::chrono::milliseconds timeout) {
    const auto dir = runtime_directory(identifier);
    if (!dir) return std::unexpected("no folder for the single-instance guard: " + dir.error());
    const QString name = QString::fromStdString(identifier) + QStringLiteral("-sim");
    const QString socket_path = *dir + QLatin1Char('/') + name;
    // sun_path must also hold the terminating NUL, so the encoded path must be strictly shorter
    // than it.
    if (static_cast<std::size_t>(QFile::encodeName(socket_path).size()) >= sizeof(sockaddr_un::sun_path)) {
        return std::unexpected("the single-instance socket path is longer than " +
                               std::to_string(sizeof(sockaddr_un::sun_path) - 1) +
                               " bytes: " + socket_path.toStdString());
    }
    const QString lock_path = *dir + QLatin1Char('/') + name + QStringLiteral(".lock");
    auto lock = std::make_unique<QLockFile>(lock_path);
    lock->setStaleLockTime(0);  // held for the program's life; only a dead holder makes it stale

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The message is framed once and resent unchanged on every attempt.
    const QByteArray framed = frame(encode_handover(launch.cwd, launch.args));
    while (true) {
        // The lock is tried without waiting. The winner keeps it inside the guard for as long as
        // the guard lives.
        if (lock->tryLock(0)) {
            return Acquired{Outcome::First, std::unique_ptr<SingleInstanceGuard>(
                                                new SingleInstanceGuard(socket_path, std::move(lock)))};
        }
        // Once the instance accepts the connection, the launch counts as handed over, confirmed or
        // not.
        if (QFileInfo::exists(socket_path) && hand_over(socket_path, framed, deadline)) {
            return Acquired{Outcome::HandedOver, nullptr};
        }
        // The deadline is checked after an attempt, so even a zero timeout makes one attempt.
        if (remaining_ms(deadline) == 0) {
            return std::unexpected("the instance that holds " + lock_path.toStdString() + " does not answer at " +
                                   socket_path.toStdString());
        }
        QThread::msleep(20);  // the holder is still starting and not yet listening
    }
}

// The socket file of a dead holder is removed first; this instance holds the lock, so no live
// server uses that path. UserAccessOption limits connections to the same user.
std::expected<void, std::string> SingleInstanceGuard::listen(std::function<void(SecondLaunch)> on_launch) {
    on_launch_ = std::move(on_launch);
    QLocalServer::removeServer(socket_path_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::on_connection);
    if (!server_->listen(socket_path_)) {
        return std::unexpected("the single-instance guard cannot listen at " + socket_path_.toStdString() + ": " +
                               server_->errorString().toStdString());
    }
    return {};
}

void SingleInstanceGuard::on_connection() {
    // Drains every pending connection, each with its own buffer and timer.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        // Parented to the socket, the timer dies with it. It aborts a sender that has not finished
        // within ten seconds.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
        timer->start(10000);
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket] { socket->deleteLater(); });
        // readyRead may bring part of a message, so bytes accumulate: an announced size of 300
        // waits for 304 bytes.
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() < 4) return;
            const quint32 size = qFromBigEndian<quint32>(buffer->constData());
            // The size is checked as soon as the header is complete, before the body is waited
            // for.
            if (size > max_payload_bytes) {
                socket->abort();
                return;
            }
            if (buffer->size() < 4 + static_cast<qsizetype>(size)) return;
            auto launch = decode_handover(handover_data_id,
                                          std::string_view(buffer->constData() + 4, static_cast<std::size_t>(size)));
            // Bytes beyond the first message are dropped with the buffer.
            buffer->clear();
            socket->write(QByteArray(1, ack_byte));
            socket->flush();
            socket->disconnectFromServer();
            // The callback runs after the reply. A payload that fails to decode is still
            // acknowledged but is not passed on.
            if (launch && on_launch_) on_launch_(std::move(*launch));
        });
    }
}

}  // namespace vorna::qt
