#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>

#include <memory>
#include <string>

#include "framework/qt/bridge.h"
#include "framework/window.h"

class QWebChannel;

namespace vorna::qt {

// A page that asks the navigation handler before every main-frame navigation, lets no subframe
// navigate, puts back the last good page after a refused or failed load and opens no new windows.
class GuardedPage : public QWebEnginePage {
    Q_OBJECT
public:
    GuardedPage(QWebEngineProfile* profile, NavigationHandler guard, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    void on_load_finished(bool ok);

    NavigationHandler guard_;
    QUrl last_allowed_;
};

// The scripts every document of a window gets before any of its own runs: the WebRTC removal in
// every frame; the bridge and the local storage's early opening in the embedded origin's main frame.
QList<QWebEngineScript> document_start_scripts(const QString& content_origin);

// The URL's scheme and host as the navigation handler sees them.
NavigationTarget navigation_target(const QUrl& url);

class WebWindow;

// The framework's Window over a WebWindow.
class WindowHandle : public Window {
public:
    explicit WindowHandle(WebWindow* window, std::string label);
    const std::string& label() const override { return label_; }
    FrameworkStatus unminimize() override;
    FrameworkStatus show() override;
    FrameworkStatus set_focus() override;
    FrameworkStatus hide() override;

private:
    QPointer<WebWindow> window_;
    std::string label_;
};

// A top-level web view with its bridge; the view is the window itself, so showing it builds one
// native window and one compositing surface, not a widget around another.
class WebWindow : public QWebEngineView {
    Q_OBJECT
public:
    using CloseHandler = std::function<bool(WebWindow&)>;  // true: close cancelled

    WebWindow(const WindowSettings& settings, QWebEngineProfile* profile, const BridgeHost* host,
              const QString& content_origin, CloseHandler on_close);
    ~WebWindow() override;

    Window& handle() { return handle_; }
    Bridge& bridge() { return *bridge_; }
    QWebEngineView& view() { return *this; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    WindowHandle handle_;
    GuardedPage* page_;
    QWebChannel* channel_;
    Bridge* bridge_;
    CloseHandler on_close_;
};

}  // namespace vorna::qt
