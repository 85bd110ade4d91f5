// The engine's own floor for moving a daemon body into a page: the smallest Qt WebEngine program
// that serves a file's bytes from memory through a scheme handler and has its page read them with
// one XMLHttpRequest and JSON.parse, as the program's bridge does with a large answer. Prints the
// time of each read in milliseconds, one per line, and exits.
// Usage: vorna-bench-body-floor FILE RUNS
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTextStream>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray page_html = R"HTML(<!doctype html><html lang="en"><title>body floor</title><script>
async function read() {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.onload = () => resolve(JSON.parse(request.responseText));
    request.onerror = reject;
    request.open("GET", "floor://localhost/body");
    request.send();
  });
}
async function main(runs) {
  for (let i = 0; i < runs + 2; i++) {
    const start = performance.now();
    await read();
    const took = performance.now() - start;
    if (i >= 2) console.log("run " + took.toFixed(2));
  }
  console.log("done");
}
</script></html>)HTML";

class BodyHandler final : public QWebEngineUrlSchemeHandler {
public:
    explicit BodyHandler(QByteArray body) : body_(std::move(body)) {}
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const bool page = job->requestUrl().path() == QLatin1String("/");
        auto* device = new QBuffer(job);
        device->setData(page ? page_html : body_);
        device->open(QIODevice::ReadOnly);
        job->reply(page ? "text/html" : "application/json", device);
    }

private:
    QByteArray body_;
};

class Page final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int, const QString&) override {
        if (message == QLatin1String("done")) {
            std::fflush(stdout);
            std::_Exit(0);  // the engine's teardown is no part of the figure
        }
        if (message.startsWith(QLatin1String("run "))) std::printf("%s\n", qPrintable(message.mid(4)));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QWebEngineUrlScheme scheme("floor");
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: vorna-bench-body-floor FILE RUNS\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const int runs = QString::fromLocal8Bit(argv[2]).toInt();
    BodyHandler handler(file.readAll());
    QWebEngineProfile::defaultProfile()->installUrlSchemeHandler("floor", &handler);
    QWebEngineView view;
    auto* page = new Page(&view);
    view.setPage(page);
    QObject::connect(page, &QWebEnginePage::loadFinished, [page, runs](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "the page did not load\n");
            QApplication::exit(1);
            return;
        }
        page->runJavaScript(QStringLiteral("main(%1)").arg(runs));
    });
    view.resize(1440, 920);
    view.load(QUrl(QStringLiteral("floor://localhost/")));
    view.show();
    return app.exec();
}
