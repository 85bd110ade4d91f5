#include "framework/qt/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace vorna::qt {
namespace {

constexpr qsizetype max_payload_bytes = 1 << 20;
constexpr char ack_byte = '\x06';

QByteArray frame(const std::string& payload) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
    out.append(payload.data(), static_cast<qsizetype>(payload.size()));
    return out;
}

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
    if (!socket.waitForConnected(remaining_ms(deadline))) return false;
    socket.write(framed);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining_ms(deadline))) return true;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining_ms(deadline))) return true;
    }
    return true;
}

}  // namespace

QString runtime_directory() {
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QFileInfo(QString::fromLocal8Bit(xdg)).isDir()) return QString::fromLocal8Bit(xdg);
    const QString fallback = QStringLiteral("/tmp/runtime-%1").arg(getuid());
    ::mkdir(fallback.toLocal8Bit().constData(), 0700);
    return fallback;
}

SingleInstanceGuard::SingleInstanceGuard(QString socket_path, std::unique_ptr<QLockFile> lock)
    : socket_path_(std::move(socket_path)), lock_(std::move(lock)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (server_ != nullptr) server_->close();
}

std::pair<SingleInstanceGuard::Outcome, std::unique_ptr<SingleInstanceGuard>> SingleInstanceGuard::acquire(
    const std::string& identifier, const SecondLaunch& launch, std::chrono::milliseconds timeout) {
    const QString dir = runtime_directory();
    const QString name = QString::fromStdString(identifier) + QStringLiteral("-sim");
    const QString socket_path = dir + QLatin1Char('/') + name;
    auto lock = std::make_unique<QLockFile>(dir + QLatin1Char('/') + name + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);  // held for the program's life; only a dead holder makes it stale

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const QByteArray framed = frame(encode_handover(launch.cwd, launch.args));
    while (true) {
        if (lock->tryLock(0)) {
            return {Outcome::First,
                    std::unique_ptr<SingleInstanceGuard>(new SingleInstanceGuard(socket_path, std::move(lock)))};
        }
        if (QFileInfo::exists(socket_path) && hand_over(socket_path, framed, deadline)) {
            return {Outcome::HandedOver, nullptr};
        }
        if (remaining_ms(deadline) == 0) return {Outcome::Unguarded, nullptr};
        QThread::msleep(20);  // the holder is still starting and not yet listening
    }
}

bool SingleInstanceGuard::listen(std::function<void(SecondLaunch)> on_launch) {
    on_launch_ = std::move(on_launch);
    QLocalServer::removeServer(socket_path_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::on_connection);
    return server_->listen(socket_path_);
}

void SingleInstanceGuard::on_connection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->abort(); });
        timer->start(10000);
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket] { socket->deleteLater(); });
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() < 4) return;
            const quint32 size = qFromBigEndian<quint32>(buffer->constData());
            if (size > max_payload_bytes) {
                socket->abort();
                return;
            }
            if (buffer->size() < 4 + static_cast<qsizetype>(size)) return;
            auto launch = decode_handover(handover_data_id,
                                          std::string_view(buffer->constData() + 4, static_cast<std::size_t>(size)));
            buffer->clear();
            socket->write(QByteArray(1, ack_byte));
            socket->flush();
            socket->disconnectFromServer();
            if (launch && on_launch_) on_launch_(std::move(*launch));
        });
    }
}

}  // namespace vorna::qt
