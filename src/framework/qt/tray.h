#pragma once

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>
#include <string>
#include <vector>

#include "framework/desktop_app.h"

namespace vorna::qt {

// A menu entry over a QAction; the text may change from any thread. The text is shown on one line,
// in the form of the menu that the action is in at the time.
class QtMenuItem : public MenuItem {
public:
    // Main thread.
    QtMenuItem(std::string id, QAction* action, std::string_view text = {});
    FrameworkStatus set_text(std::string_view text) override;
    const std::string& id() const { return id_; }
    QAction* action() const { return action_.data(); }

    // Gives the action the text in the form of the menu it is in now; main thread. The tray calls it
    // once the menu is the tray's, as that decides the form.
    void show_text();

private:
    std::string id_;
    QPointer<QAction> action_;
    QString shown_;  // main thread
};

class QtMenu : public Menu {
public:
    QtMenu(QMenu* menu, std::vector<std::shared_ptr<QtMenuItem>> entries);
    ~QtMenu() override;
    QMenu* menu() const { return menu_.data(); }
    const std::vector<std::shared_ptr<QtMenuItem>>& entries() const { return entries_; }

private:
    QPointer<QMenu> menu_;
    std::vector<std::shared_ptr<QtMenuItem>> entries_;
};

// The tray icon; tooltip and picture may change from any thread. The tooltip is plain text on every
// path: a StatusNotifierItem host gets it as the tooltip's title, which is text, and the XEmbed
// window's tooltip is drawn from it by show_tooltip.
class QtTrayIcon : public QObject, public TrayIcon {
    Q_OBJECT
public:
    QtTrayIcon(TrayIconSettings settings, DesktopApp& app);
    ~QtTrayIcon() override;

    FrameworkStatus set_tooltip(std::string_view text) override;
    FrameworkStatus set_icon(const RgbaPicture& picture) override;

    // Removes the icon from the tray; main thread.
    void remove();

    // A mouse event on the icon, from the toolkit's own tray window or its activation signal.
    void deliver(const TrayEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_activated(QSystemTrayIcon::ActivationReason reason);
    bool xembed_window_exists() const;
    // The XEmbed window's tooltip, drawn as the text it is.
    void show_tooltip(const QHelpEvent& event, QWidget* window) const;

    QPointer<QSystemTrayIcon> icon_;
    std::shared_ptr<Menu> menu_;
    bool menu_on_left_click_;
    std::function<void(TrayIcon&, const TrayEvent&)> on_tray_event_;
};

// The picture for a tray or window icon, or an error for a wrong size.
std::expected<QIcon, FrameworkError> icon_from_rgba(const RgbaPicture& picture);

}  // namespace vorna::qt
