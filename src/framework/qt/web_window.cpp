#include "framework/qt/web_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace vorna::qt {
namespace {

QString to_q(const std::string& text) { return QString::fromStdString(text); }

FrameworkStatus gone() { return std::unexpected(FrameworkError{"the window no longer exists"}); }

}  // namespace

NavigationTarget navigation_target(const QUrl& url) {
    return NavigationTarget{url.scheme().toStdString(), url.host(QUrl::FullyEncoded).toStdString()};
}

GuardedPage::GuardedPage(QWebEngineProfile* profile, NavigationHandler guard, QObject* parent)
    : QWebEnginePage(profile, parent), guard_(std::move(guard)) {
    connect(this, &QWebEnginePage::loadFinished, this, &GuardedPage::on_load_finished);
}

// The engine commits some navigations (about:blank among them) without asking; a page that the
// guard refuses is replaced by the last one it allowed.
void GuardedPage::on_load_finished() {
    const QUrl current = url();
    if (!guard_ || current.isEmpty()) return;
    if (guard_(navigation_target(current))) {
        last_allowed_ = current;
    } else if (last_allowed_.isValid()) {
        setUrl(last_allowed_);
    }
}

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    if (!guard_) return true;
    return guard_(navigation_target(url));
}

QWebEnginePage* GuardedPage::createWindow(WebWindowType) { return nullptr; }

WindowHandle::WindowHandle(WebWindow* window, std::string label) : window_(window), label_(std::move(label)) {}

FrameworkStatus WindowHandle::unminimize() {
    if (!window_) return gone();
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    return {};
}

FrameworkStatus WindowHandle::show() {
    if (!window_) return gone();
    window_->show();
    window_->raise();
    return {};
}

FrameworkStatus WindowHandle::set_focus() {
    if (!window_) return gone();
    window_->activateWindow();
    window_->view().setFocus();
    return {};
}

FrameworkStatus WindowHandle::hide() {
    if (!window_) return gone();
    window_->hide();
    return {};
}

WebWindow::WebWindow(const WindowSettings& settings, QWebEngineProfile* profile, const BridgeHost* host,
                     const QString& content_origin, CloseHandler on_close)
    : QWidget(nullptr), handle_(this, settings.label), on_close_(std::move(on_close)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(to_q(settings.title));

    view_ = new QWebEngineView(this);
    page_ = new GuardedPage(profile, settings.on_navigation, view_);
    bridge_ = new Bridge(to_q(settings.label), page_, host, this);
    channel_ = new QWebChannel(page_);
    channel_->registerObject(QString::fromLatin1(kBridgeObjectName), bridge_);
    page_->setWebChannel(channel_);

    QWebEngineScript script;
    script.setName(QStringLiteral("vorna-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(bridge_user_script());
    page_->scripts().insert(script);

    view_->setPage(page_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);

    setMinimumSize(static_cast<int>(settings.min_inner_width), static_cast<int>(settings.min_inner_height));
    resize(static_cast<int>(settings.inner_width), static_cast<int>(settings.inner_height));

    QString page = to_q(settings.page);
    if (!page.startsWith(QLatin1Char('/'))) page.prepend(QLatin1Char('/'));
    page_->load(QUrl(content_origin + page));
    if (settings.visible) show();
}

WebWindow::~WebWindow() {
    // the page must go before the profile it belongs to
    delete view_;
}

void WebWindow::closeEvent(QCloseEvent* event) {
    if (on_close_ && on_close_(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace vorna::qt
