#include "framework/qt/notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "framework/qt/notification_text.h"
#include "framework/qt/utf8_qstring.h"

namespace vorna::qt {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

// Long enough for a server the bus starts on demand.
constexpr int capabilities_wait_ms = 3000;

// Whether the server reads bodies as markup, asked once. Without an answer the body is escaped:
// nearly every server reads markup, and escaping costs a plain one only the look of & < >.
bool server_reads_markup(const QDBusConnection& bus) {
    static const bool markup = [&bus] {
        QDBusMessage ask = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetCapabilities"));
        QDBusMessage reply = bus.call(ask, QDBus::Block, capabilities_wait_ms);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return true;
        return reply.arguments().constFirst().toStringList().contains(QStringLiteral("body-markup"));
    }();
    return markup;
}

}  // namespace

FrameworkStatus send_notification(std::string_view app_name, std::string_view desktop_entry, std::string_view title,
                                  std::string_view body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::unexpected(FrameworkError{"no session bus for notifications"});
    const bool markup = server_reads_markup(bus);
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), to_q(desktop_entry));
    call << to_q(app_name) << 0u << QString() << notification_title(title) << notification_body(body, markup)
         << QStringList() << hints << -1;
    if (!bus.send(call)) return std::unexpected(FrameworkError{"the notification could not be sent"});
    return {};
}

}  // namespace vorna::qt
