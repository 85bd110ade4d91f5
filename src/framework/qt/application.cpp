#include "framework/qt/application.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/fatal.h"
#include "platform/memory_arenas.h"
#include "framework/qt/content_only_interceptor.h"
#include "framework/qt/engine_close.h"
#include "framework/qt/engine_flags.h"
#include "framework/qt/main_thread.h"
#include "framework/qt/notifications.h"
#include "framework/qt/scheme_handler.h"
#include "framework/qt/single_instance.h"
#include "framework/qt/tray.h"
#include "framework/qt/tray_text.h"
#include "framework/qt/utf8_qstring.h"
#include "framework/qt/web_window.h"

namespace vorna::qt {
namespace {

constexpr auto handover_timeout = std::chrono::milliseconds(10000);

QString content_origin() { return QStringLiteral("%1://%2").arg(content_scheme, content_host); }

SecondLaunch this_launch(int argc, char** argv) {
    SecondLaunch payload;
    // the folder's bytes as they are; the C library sizes the buffer (empty when unreadable)
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (cwd) payload.cwd = cwd.get();
    for (int i = 0; i < argc; ++i) payload.args.emplace_back(argv[i]);
    return payload;
}

// Qt's application object with the argument count and list it refers to for its whole life. It
// gets the program's name alone: Qt and the engine take switches of their own from the command
// line (-qwindowtitle, -platform, --webEngineArgs ...), and the program's arguments are its own.
struct QtProcess {
    explicit QtProcess(char* program) : argv{program, nullptr}, qapp(argc, argv) {}
    int argc = 1;
    char* argv[2];
    QApplication qapp;
};

// Qt's message handler is process-wide, so the caller's report of a failure sits here.
std::atomic<RunFailureReport> run_failure_report{nullptr};

// Qt's own diagnostics are not the program's lines; its fatal errors (which abort once this
// returns) become the caller's report of a failure to build or run the application.
void quiet_messages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) return;
    if (RunFailureReport report = run_failure_report.load())
        report(FrameworkError{message.simplified().toStdString()});  // one line of Qt's several
    const QByteArray text = message.toLocal8Bit();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
    std::fputc('\n', stderr);
}

}  // namespace

QtApp::QtApp(AppBuilder builder, AppConfig config, QWebEngineProfile* profile)
    : builder_(std::move(builder)), config_(std::move(config)), profile_(profile) {
    bridge_host_.check = [this](std::string_view label, std::string_view url,
                                std::string_view command) -> std::expected<void, std::string> {
        if (!config_.check_invoke) return std::unexpected("command " + std::string(command) + " not allowed");
        return config_.check_invoke(label, url, command);
    };
    bridge_host_.handle = [this](std::string command, nlohmann::json payload, InvokeAnswer answer) {
        return builder_.invoke_handler
                   ? builder_.invoke_handler(std::move(command), std::move(payload), std::move(answer))
                   : false;
    };
    if (profile_) {
        bridge_host_.answers = new AnswerHandler(content_origin(), profile_);
        profile_->installUrlSchemeHandler(bridge_scheme, bridge_host_.answers);
    }
}

QtApp::~QtApp() {
    remove_trays();
    close_windows();
}

void QtApp::close_windows() {
    {
        std::lock_guard lock(labels_mutex_);
        labels_.clear();
    }
    windows_.clear();
    bridge_host_.answers = nullptr;  // the profile owns it
}

void QtApp::remove_trays() {
    for (auto& tray : trays_) tray->remove();
}

FrameworkStatus QtApp::emit_event(std::string_view label, std::string_view event, const nlohmann::json& payload) {
    {
        std::lock_guard lock(labels_mutex_);
        if (!labels_.contains(label)) {
            return std::unexpected(FrameworkError{"no window labelled " + std::string(label)});
        }
    }
    std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string name(event);
    std::string target(label);
    bool posted = post_to_main_thread([this, target, name, text = std::move(text)] {
        auto found = windows_.find(target);
        if (found != windows_.end()) found->second->bridge().send_event(name, text);
    });
    if (!posted) return std::unexpected(FrameworkError{"the application is not running"});
    return {};
}

FrameworkStatus QtApp::show_notification(std::string_view title, std::string_view body) {
    if (!builder_.notifications) return std::unexpected(FrameworkError{"notifications are not registered"});
    return send_notification(config_.product_name, config_.product_name, title, body);
}

std::expected<std::shared_ptr<MenuItem>, FrameworkError> QtApp::create_menu_item(std::string id, std::string text,
                                                                                 bool enabled) {
    auto* action = new QAction(qApp);
    action->setEnabled(enabled);
    action->setIconVisibleInMenu(false);
    return std::make_shared<QtMenuItem>(std::move(id), action, text);
}

std::expected<std::shared_ptr<MenuItem>, FrameworkError> QtApp::create_separator() {
    auto* action = new QAction(qApp);
    action->setSeparator(true);
    return std::make_shared<QtMenuItem>(std::string(), action);
}

std::expected<std::shared_ptr<Menu>, FrameworkError> QtApp::create_menu(
    const std::vector<std::shared_ptr<MenuItem>>& entries) {
    std::vector<std::shared_ptr<QtMenuItem>> items;
    for (const auto& entry : entries) {
        auto item = std::dynamic_pointer_cast<QtMenuItem>(entry);
        if (!item || item->action() == nullptr) {
            return std::unexpected(FrameworkError{"a menu entry was not made by this application"});
        }
        items.push_back(std::move(item));
    }
    auto* menu = new QMenu();
    for (const auto& item : items) {
        item->action()->setParent(menu);
        menu->addAction(item->action());
    }
    return std::make_shared<QtMenu>(menu, std::move(items));
}

std::expected<std::shared_ptr<TrayIcon>, FrameworkError> QtApp::create_tray_icon(TrayIconSettings settings) {
    if (auto picture = icon_from_rgba(settings.icon); !picture) {
        return std::unexpected(picture.error());
    }
    if (settings.menu && !dynamic_cast<QtMenu*>(settings.menu.get())) {
        return std::unexpected(FrameworkError{"the menu was not made by this application"});
    }
    auto tray = std::make_shared<QtTrayIcon>(std::move(settings), *this);
    trays_.push_back(tray);
    return tray;
}

FrameworkStatus QtApp::create_window(WindowSettings settings) {
    if (settings.label.empty()) return std::unexpected(FrameworkError{"a window needs a label"});
    if (windows_.contains(settings.label)) {
        return std::unexpected(FrameworkError{"a window labelled " + settings.label + " already exists"});
    }
    std::string label = settings.label;
    auto window = std::make_unique<WebWindow>(settings, profile_, &bridge_host_, content_origin(),
                                              [this](WebWindow& w) { return window_close_requested(w); });
    {
        std::lock_guard lock(labels_mutex_);
        labels_.insert(label);
    }
    windows_.emplace(std::move(label), std::move(window));
    return {};
}

Window* QtApp::find_window(std::string_view label) {
    auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : &found->second->handle();
}

void QtApp::exit(int status) { QCoreApplication::exit(status); }

void QtApp::second_instance(SecondLaunch launch) {
    if (builder_.on_second_instance) builder_.on_second_instance(*this, std::move(launch.args), std::move(launch.cwd));
}

void QtApp::run_setup() {
    if (!builder_.setup) return;
    if (auto done = builder_.setup(*this); !done) fatal_error("setup step failed: " + done.error().message);
}

bool QtApp::window_close_requested(WebWindow& window) {
    WindowEvent event(WindowEventKind::CloseRequested);
    for (auto& handler : builder_.window_event_handlers) {
        if (handler) handler(window.handle(), event);
    }
    if (event.close_prevented()) return true;
    // not kept: the window goes once its close has been carried out
    const std::string label = window.handle().label();
    {
        std::lock_guard lock(labels_mutex_);
        labels_.erase(label);
    }
    QTimer::singleShot(0, qApp, [this, label] {
        auto found = windows_.find(label);
        if (found != windows_.end()) windows_.erase(found);
    });
    return false;
}

std::expected<int, FrameworkError> run_application(AppBuilder builder, AppConfig config, int argc, char** argv,
                                                   RunFailureReport on_failure) {
    run_failure_report.store(on_failure);
    qInstallMessageHandler(quiet_messages);
    register_content_scheme();
    register_bridge_scheme();

    std::unique_ptr<SingleInstanceGuard> guard;
    if (builder.single_instance) {
        auto acquired = SingleInstanceGuard::acquire(config.identifier, this_launch(argc, argv), handover_timeout);
        if (!acquired) return std::unexpected(FrameworkError{acquired.error()});
        if (acquired->outcome == SingleInstanceGuard::Outcome::HandedOver) return 0;
        guard = std::move(acquired->guard);
    }
    if (auto blocker = engine_start_blocker()) return std::unexpected(FrameworkError{*blocker});

    limit_child_heap_arenas();
    const EngineStartEnvironment start_environment = apply_engine_flags();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setApplicationName(to_q(config.identifier));
    // Nothing built from here on is torn down but the web engine's windows and profile: the detached
    // threads (the watcher, command tasks) may be inside the application, its tray or Qt's
    // application object at any moment, and the process ends right after the loop and the engine's
    // close. QApplication keeps a reference to its argc.
    static char unnamed[] = "vorna-desktop";
    auto* process = new QtProcess(argc > 0 && argv[0] != nullptr ? argv[0] : unnamed);
    restore_start_environment(start_environment);
    // Listening before the engine starts: a failure ends this launch before any of its processes
    // exist. The event loop takes up later launches, by when the application below exists.
    auto target = std::make_shared<QtApp*>(nullptr);
    if (guard) {
        auto listening = guard.release()->listen([target](SecondLaunch launch) {
            if (*target != nullptr) (*target)->second_instance(std::move(launch));
        });
        if (!listening) return std::unexpected(FrameworkError{listening.error()});
    }
    QApplication::setQuitOnLastWindowClosed(false);
    if (config.default_window_icon) {
        if (auto picture = icon_from_rgba(*config.default_window_icon)) QApplication::setWindowIcon(*picture);
    }

    auto* profile = new QWebEngineProfile(to_q(config.identifier), &process->qapp);
    auto serve = config.serve;
    auto* handler = new SchemeHandler(
        [serve](const std::string& path) -> std::optional<ServedAsset> {
            if (!serve) return std::nullopt;
            auto content = serve(path);
            if (!content) return std::nullopt;
            return ServedAsset{QByteArray::fromStdString(content->mime_type),
                               QByteArray::fromStdString(content->bytes)};
        },
        profile);
    profile->installUrlSchemeHandler(content_scheme, handler);
    profile->setUrlRequestInterceptor(new ContentOnlyInterceptor(remote_debugging_enabled(), profile));

    auto* app = new QtApp(std::move(builder), std::move(config), profile);
    *target = app;

    QTimer::singleShot(0, &process->qapp, [app] { app->run_setup(); });

    const int status = QApplication::exec();
    app->remove_trays();
    // what the page stored reaches the disk before the process ends
    close_engine(*app, profile, status, engine_close_limit);
    return status;
}

}  // namespace vorna::qt
