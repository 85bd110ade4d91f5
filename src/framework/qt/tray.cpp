/*
 * Builds the Qt tray icon and its menu from the framework's settings, and turns the toolkit's tray
 * input into the framework's TrayEvents. Calls that may come from any thread (set_text,
 * set_tooltip, set_icon) run their Qt work on the main thread through on_main and return its
 * result. Mouse input reaches deliver by one of two paths: while Qt's XEmbed tray widget exists,
 * the application-wide event filter reads its raw events; otherwise the activated signal is turned
 * into press and release pairs. Entry text is escaped for the menu that shows it, so entries redo
 * their text once the menu belongs to the icon.
 */
#include "framework/qt/tray.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>
#include <QWidget>

#include <cstring>

#include "framework/qt/main_thread.h"
#include "framework/qt/notification_text.h"
#include "framework/qt/tray_text.h"

namespace vorna::qt {
namespace {

FrameworkStatus on_main(std::function<FrameworkStatus()> work) {
    // The result keeps this error unless the work runs; the lambda captures by reference, so the
    // call must not return before the work ends.
    FrameworkStatus result = std::unexpected(FrameworkError{"the application is not running"});
    run_on_main_thread_and_wait([&] { result = work(); });
    return result;
}

// Qt's own XEmbed tray window; it reports presses as activations, so its raw mouse events are
// read instead.
bool is_xembed_tray_window(const QObject* object) {
    // Matched by class name, as that class is Qt's own and cannot be cast to; isWidgetType comes
    // first so most objects skip the string comparison.
    return object->isWidgetType() && std::strcmp(object->metaObject()->className(), "QSystemTrayIconSys") == 0;
}

// The form of the menu that shows `action`. Qt exports a tray menu over D-Bus only on the Unix
// desktops (a StatusNotifierItem, when a host is on the session bus): it gives that menu a platform
// menu, the D-Bus one, which a menu of its XEmbed tray, a widget drawn by Qt, never has there.
MenuForm form_of(const QAction& action) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // One associated menu with a platform menu is enough for the D-Bus form; with none, and on
    // every other platform, the Qt form is used.
    for (QObject* object : action.associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(object);
        if (menu != nullptr && menu->platformMenu() != nullptr) return MenuForm::dbus_menu;
    }
#else
    (void)action;
#endif
    return MenuForm::qt_menu;
}

std::optional<MouseButton> button_of(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            // Other buttons give nothing, and eventFilter then delivers no event for them.
            return std::nullopt;
    }
}

}  // namespace

std::expected<QIcon, FrameworkError> icon_from_rgba(const RgbaPicture& picture) {
    const std::span<const std::uint8_t> rgba = picture.rgba;
    const std::uint32_t width = picture.width;
    const std::uint32_t height = picture.height;
    // A 16 by 16 picture needs exactly 1024 bytes; zero sides are refused, and the 4096 limit
    // keeps the int casts and the size product in range.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return std::unexpected(FrameworkError{"the picture's size does not match its width and height"});
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
    // Copied row by row through scanLine, so the copy does not depend on the image's row stride.
    for (std::uint32_t row = 0; row < height; ++row) {
        std::memcpy(image.scanLine(static_cast<int>(row)), rgba.data() + static_cast<std::size_t>(row) * width * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    return QIcon(QPixmap::fromImage(image));
}

QtMenuItem::QtMenuItem(std::string id, QAction* action, std::string_view text)
    : id_(std::move(id)), action_(action), shown_(one_line_text(text)) {
    // The action may not be in the tray's menu yet, so this form can be wrong until the tray calls
    // show_text again.
    show_text();
}

void QtMenuItem::show_text() {
    // A deleted action (the QPointer is null) and a separator get no text.
    if (action_ && !action_->isSeparator()) action_->setText(menu_entry_text(shown_, form_of(*action_)));
}

FrameworkStatus QtMenuItem::set_text(std::string_view text) {
    // Converted on the calling thread; the lambda keeps its own copy of the text.
    QString value = one_line_text(text);
    return on_main([this, value]() -> FrameworkStatus {
        if (!action_) return std::unexpected(FrameworkError{"the menu entry no longer exists"});
        if (action_->isSeparator()) return std::unexpected(FrameworkError{"a separator has no text"});
        shown_ = value;
        show_text();
        return {};
    });
}

QtMenu::QtMenu(QMenu* menu, std::vector<std::shared_ptr<QtMenuItem>> entries)
    : menu_(menu), entries_(std::move(entries)) {}

QtMenu::~QtMenu() {
    // The QPointer is null if Qt already deleted the menu; deleteLater leaves the deletion to the
    // event loop.
    if (menu_) menu_->deleteLater();
}

QtTrayIcon::QtTrayIcon(TrayIconSettings settings, DesktopApp& app)
    : menu_(std::move(settings.menu)),
      menu_on_left_click_(settings.menu_on_left_click),
      on_tray_event_(std::move(settings.on_tray_event)) {
    // Parented to this object, so Qt deletes it with the tray; a picture that icon_from_rgba
    // refuses leaves the icon without a picture instead of failing construction.
    icon_ = new QSystemTrayIcon(this);
    if (auto picture = icon_from_rgba(settings.icon)) icon_->setIcon(*picture);
    icon_->setToolTip(one_line_text(settings.tooltip));

    // Only a QtMenu with a live QMenu becomes the context menu; any other Menu gives the icon
    // none.
    if (auto* menu = dynamic_cast<QtMenu*>(menu_.get()); menu != nullptr && menu->menu() != nullptr) {
        icon_->setContextMenu(menu->menu());
        auto handler = settings.on_menu_event;
        for (const auto& entry : menu->entries()) {
            QAction* action = entry->action();
            if (action == nullptr || action->isSeparator()) continue;
            std::string id = entry->id();
            // The tray object is the connection's context, so the connection ends with it; `app`
            // is captured by reference and must outlive the tray.
            QObject::connect(action, &QAction::triggered, this, [handler, &app, id] {
                if (handler) handler(app, MenuEvent{id});
            });
        }
    }
    QObject::connect(icon_, &QSystemTrayIcon::activated, this, &QtTrayIcon::on_activated);
    // Installed on the whole application because the XEmbed window is Qt's own widget; the
    // destructor removes it.
    qApp->installEventFilter(this);
    icon_->show();
    // the entries now know which menu shows them
    if (auto* menu = dynamic_cast<QtMenu*>(menu_.get())) {
        // Run again after setContextMenu and show, because form_of reads the platform menu, which
        // the first show_text at construction could not see.
        for (const auto& entry : menu->entries()) entry->show_text();
    }
}

QtTrayIcon::~QtTrayIcon() {
    // The application object may already be gone when the tray is destroyed.
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

void QtTrayIcon::remove() {
    // Only hides it: the icon object stays, so set_tooltip and set_icon still succeed afterwards.
    if (icon_) icon_->hide();
}

FrameworkStatus QtTrayIcon::set_tooltip(std::string_view text) {
    QString value = one_line_text(text);
    return on_main([this, value]() -> FrameworkStatus {
        if (!icon_) return std::unexpected(FrameworkError{"the tray icon no longer exists"});
        icon_->setToolTip(value);
        return {};
    });
}

FrameworkStatus QtTrayIcon::set_icon(const RgbaPicture& rgba) {
    // Checked on the calling thread, so a wrong size fails without a trip to the main thread.
    auto picture = icon_from_rgba(rgba);
    if (!picture) return std::unexpected(picture.error());
    return on_main([this, icon = std::move(*picture)]() -> FrameworkStatus {
        if (!icon_) return std::unexpected(FrameworkError{"the tray icon no longer exists"});
        icon_->setIcon(icon);
        return {};
    });
}

void QtTrayIcon::deliver(const TrayEvent& event) {
    if (menu_on_left_click_ && event.kind == TrayEventKind::Click && event.button == MouseButton::Left &&
        event.button_state == MouseButtonState::Up) {
        // The menu pops up at the cursor before the event handler runs; the Up of a left click
        // opens it, the Down does not.
        if (auto* menu = dynamic_cast<QtMenu*>(menu_.get()); menu != nullptr && menu->menu() != nullptr) {
            menu->menu()->popup(QCursor::pos());
        }
    }
    if (on_tray_event_) on_tray_event_(*this, event);
}

bool QtTrayIcon::xembed_window_exists() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (is_xembed_tray_window(widget)) return true;
    }
    return false;
}

void QtTrayIcon::on_activated(QSystemTrayIcon::ActivationReason reason) {
    // Each check looks at the current top-level widgets; without this return, a press on the
    // XEmbed window would reach deliver twice.
    if (xembed_window_exists()) return;  // its raw events are read by eventFilter
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            // Trigger becomes a full left click, Down then Up, so menu_on_left_click_ still sees
            // an Up; a double click gives only its Up, and reasons not listed are ignored.
            deliver({TrayEventKind::Click, MouseButton::Left, MouseButtonState::Down});
            deliver({TrayEventKind::Click, MouseButton::Left, MouseButtonState::Up});
            break;
        case QSystemTrayIcon::DoubleClick:
            deliver({TrayEventKind::DoubleClick, MouseButton::Left, MouseButtonState::Up});
            break;
        case QSystemTrayIcon::MiddleClick:
            deliver({TrayEventKind::Click, MouseButton::Middle, MouseButtonState::Down});
            deliver({TrayEventKind::Click, MouseButton::Middle, MouseButtonState::Up});
            break;
        case QSystemTrayIcon::Context:
            deliver({TrayEventKind::Click, MouseButton::Right, MouseButtonState::Down});
            deliver({TrayEventKind::Click, MouseButton::Right, MouseButtonState::Up});
            break;
        default:
            break;
    }
}

void QtTrayIcon::show_tooltip(const QHelpEvent& event, QWidget* window) const {
    const QString text = icon_ ? icon_->toolTip() : QString();
    // An empty tooltip hides any tooltip shown.
    if (text.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event.globalPos(), tooltip_markup(text), window);
    }
}

bool QtTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    // Every object of the application passes through here, so all others return at once.
    if (!is_xembed_tray_window(watched)) return false;
    switch (event->type()) {
        case QEvent::ToolTip:
            // the window's own tooltip would guess whether the text is markup
            show_tooltip(*static_cast<QHelpEvent*>(event), static_cast<QWidget*>(watched));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto button = button_of(mouse->button());
            if (!button) break;
            if (event->type() == QEvent::MouseButtonDblClick) {
                // A double click from this window comes as Down, while the activation path
                // delivers it as Up.
                deliver({TrayEventKind::DoubleClick, *button, MouseButtonState::Down});
            } else {
                bool down = event->type() == QEvent::MouseButtonPress;
                deliver({TrayEventKind::Click, *button, down ? MouseButtonState::Down : MouseButtonState::Up});
            }
            break;
        }
        case QEvent::Enter:
            deliver({TrayEventKind::Enter, MouseButton::Left, MouseButtonState::Up});
            break;
        case QEvent::Leave:
            deliver({TrayEventKind::Leave, MouseButton::Left, MouseButtonState::Up});
            break;
        case QEvent::MouseMove:
            deliver({TrayEventKind::Move, MouseButton::Left, MouseButtonState::Up});
            break;
        default:
            break;
    }
    // Never consumed, so the window still handles its own mouse and hover events.
    return false;
}

}  // namespace vorna::qt
