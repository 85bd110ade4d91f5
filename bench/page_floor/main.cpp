// The floor of the program's first paint, one engine step at a time: a window of the program's size
// showing a page from a folder, served from memory through an app://localhost scheme handler as
// the program serves its embedded content. Each switch adds one thing the program does on that
// path, so a start-up trace can tell the engine's cost of the program's page from the program's:
//   --profile NAME  a named, disk-backed profile (local storage, cache) instead of the default
//                   off-the-record one
//   --interceptor   a request interceptor on the profile that lets everything through
//   --flags         the program's engine switches
//   --scripts       the program's own document-start scripts (WebRTC removal, bridge, the early
//                   opening of local storage)
//   --channel       a web channel carrying an object with the bridge's name, signals and slots,
//                   which answers nothing
// Usage: vorna-bench-page-floor [switches] FOLDER [PAGE]   (PAGE: a path, default /index.html)
#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <cstdio>

#include "framework/content_origin.h"
#include "framework/qt/bridge.h"
#include "framework/qt/engine_flags.h"
#include "framework/qt/scheme_handler.h"
#include "framework/qt/web_window.h"

namespace {

struct File {
    QByteArray mime_type;
    QByteArray bytes;
};

QByteArray mime_type_of(const QString& name) {
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html"},       {QStringLiteral("js"), "text/javascript"},
        {QStringLiteral("css"), "text/css"},         {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("svg"), "image/svg+xml"},    {QStringLiteral("png"), "image/png"},
        {QStringLiteral("json"), "application/json"}};
    return types.value(name.section(QLatin1Char('.'), -1), "application/octet-stream");
}

// Every file under `folder`, by its path from there ("/assets/x.css"), read once at start.
QHash<QString, File> read_folder(const QString& folder) {
    QHash<QString, File> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        files.insert(path.mid(folder.size()), File{mime_type_of(path), file.readAll()});
    }
    return files;
}

class FolderHandler final : public QWebEngineUrlSchemeHandler {
public:
    explicit FolderHandler(QHash<QString, File> files) : files_(std::move(files)) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto found = files_.constFind(job->requestUrl().path());
        if (found == files_.constEnd()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* device = new QBuffer(job);
        device->setData(found->bytes);
        device->open(QIODevice::ReadOnly);
        job->reply(found->mime_type, device);
    }

private:
    QHash<QString, File> files_;
};

class PassInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo&) override {}
};

// The bridge's face on the channel, so the bridge script connects; it answers no call.
class SilentBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void invoke(int, const QString&, const QString&) {}
    Q_INVOKABLE void invokeKnowing(int, const QString&, const QString&, int) {}
    Q_INVOKABLE void eventsRead(int) {}
    Q_INVOKABLE void eventsReady() {}

signals:
    void answered(int call, bool ok, const QString& value, int mark);
    void answerWaiting(int call, bool ok, const QString& token, int mark);
    void answerSame(int call);
    void eventSent(const QString& event, const QString& payload);
};

struct Options {
    QString profile;
    bool interceptor = false;
    bool flags = false;
    bool scripts = false;
    bool channel = false;
    QString folder;
    QString page = QStringLiteral("/index.html");
};

std::optional<Options> read_options(const QStringList& args) {
    Options options;
    QStringList rest;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--profile") && i + 1 < args.size())
            options.profile = args[++i];
        else if (arg == QLatin1String("--interceptor"))
            options.interceptor = true;
        else if (arg == QLatin1String("--flags"))
            options.flags = true;
        else if (arg == QLatin1String("--scripts"))
            options.scripts = true;
        else if (arg == QLatin1String("--channel"))
            options.channel = true;
        else if (arg.startsWith(QLatin1String("--")))
            return std::nullopt;
        else
            rest.push_back(arg);
    }
    if (rest.isEmpty() || rest.size() > 2) return std::nullopt;
    options.folder = rest[0];
    while (options.folder.endsWith(QLatin1Char('/'))) options.folder.chop(1);
    if (rest.size() == 2) options.page = rest[1];
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]));
    const auto options = read_options(args);
    if (!options) {
        std::fprintf(stderr,
                     "usage: vorna-bench-page-floor [--profile NAME] [--interceptor] [--flags] [--scripts] "
                     "[--channel] FOLDER [PAGE]\n");
        return 2;
    }
    vorna::qt::register_content_scheme();
    if (options->flags) vorna::qt::apply_engine_flags();
    if (!options->profile.isEmpty()) QApplication::setApplicationName(options->profile);
    QApplication app(argc, argv);

    QWebEngineProfile* profile = options->profile.isEmpty() ? QWebEngineProfile::defaultProfile()
                                                            : new QWebEngineProfile(options->profile, &app);
    FolderHandler handler(read_folder(options->folder));
    profile->installUrlSchemeHandler(vorna::content_scheme, &handler);
    if (options->interceptor) profile->setUrlRequestInterceptor(new PassInterceptor(profile));

    const QString origin = QStringLiteral("%1://%2").arg(vorna::content_scheme, vorna::content_host);
    QWebEngineView view;
    auto* page = new QWebEnginePage(profile, &view);
    if (options->channel) {
        auto* channel = new QWebChannel(page);
        channel->registerObject(QString::fromLatin1(vorna::qt::bridge_object_name), new SilentBridge(page));
        page->setWebChannel(channel);
    }
    if (options->scripts) page->scripts().insert(vorna::qt::document_start_scripts(origin));
    view.setPage(page);
    view.resize(1440, 920);
    page->load(QUrl(origin + options->page));
    view.show();
    return app.exec();
}

#include "main.moc"
