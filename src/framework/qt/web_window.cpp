#include "framework/qt/web_window.h"

#include <QCloseEvent>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "framework/qt/page_scripts.h"
#include "framework/qt/utf8_qstring.h"

namespace vorna::qt {
namespace {

FrameworkStatus gone() { return std::unexpected(FrameworkError{"the window no longer exists"}); }

// The bridge and the storage warm-up go only into documents of the embedded origin in the main frame.
QString in_main_frame_of(const QString& content_origin, const QString& source) {
    return QStringLiteral("if (window === window.top && location.origin === '%1') {\n").arg(content_origin) + source +
           QStringLiteral("}\n");
}

QWebEngineScript document_script(const char* name, const QString& source, bool on_subframes) {
    QWebEngineScript script;
    script.setName(QString::fromLatin1(name));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(on_subframes);
    script.setSourceCode(source);
    return script;
}

}  // namespace

QList<QWebEngineScript> document_start_scripts(const QString& content_origin) {
    return {document_script("vorna-no-webrtc", to_q(no_webrtc_page_script), true),
            document_script("vorna-bridge", in_main_frame_of(content_origin, bridge_user_script()), false),
            document_script("vorna-storage-warm-up",
                            in_main_frame_of(content_origin, to_q(storage_warm_up_page_script)), false)};
}

NavigationTarget navigation_target(const QUrl& url) {
    return NavigationTarget{url.scheme().toStdString(), url.host(QUrl::FullyEncoded).toStdString()};
}

GuardedPage::GuardedPage(QWebEngineProfile* profile, NavigationHandler guard, QObject* parent)
    : QWebEnginePage(profile, parent), guard_(std::move(guard)) {
    connect(this, &QWebEnginePage::loadFinished, this, &GuardedPage::on_load_finished);
}

// The engine commits some navigations (about:blank, error pages of failed loads) without asking; a
// page that the guard refuses, or one that failed to load, is replaced by the last good one. The
// last good page itself failing is not retried, so a broken start page cannot loop.
void GuardedPage::on_load_finished(bool ok) {
    const QUrl current = url();
    if (!guard_ || current.isEmpty()) return;
    if (ok && guard_(navigation_target(current))) {
        last_allowed_ = current;
    } else if (last_allowed_.isValid() && current != last_allowed_) {
        setUrl(last_allowed_);
    }
}

// No subframe may navigate: a frame holding the app's own pages is what frame-ancestors 'none'
// forbids (a meta policy cannot carry it), and every other origin the guard refuses anyway.
bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
    if (!guard_) return true;
    if (!is_main_frame) return false;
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
    : QWebEngineView(static_cast<QWidget*>(nullptr)), handle_(this, settings.label), on_close_(std::move(on_close)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(to_q(settings.title));

    page_ = new GuardedPage(profile, settings.on_navigation, this);
    bridge_ = new Bridge(to_q(settings.label), page_, host, this);
    channel_ = new QWebChannel(page_);
    channel_->registerObject(QString::fromLatin1(bridge_object_name), bridge_);
    page_->setWebChannel(channel_);

    page_->scripts().insert(document_start_scripts(content_origin));

    setPage(page_);

    setMinimumSize(static_cast<int>(settings.min_inner_width), static_cast<int>(settings.min_inner_height));
    resize(static_cast<int>(settings.inner_width), static_cast<int>(settings.inner_height));

    QString page = to_q(settings.page);
    if (!page.startsWith(QLatin1Char('/'))) page.prepend(QLatin1Char('/'));
    page_->load(QUrl(content_origin + page));
    if (settings.visible) show();
}

WebWindow::~WebWindow() {
    // the page must go before the profile it belongs to
    delete page_;
}

void WebWindow::closeEvent(QCloseEvent* event) {
    if (on_close_ && on_close_(*this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace vorna::qt
