// The engine's own floor for what each pulse costs a hidden page: the smallest Qt WebEngine
// program with a web channel that, per pulse, sends the channel messages the program's bridge
// sends: the event to the page, the page's acknowledgement, the page's state call, and the
// tiny "same" answer; and the page's one repeating timer. No daemon request, no store, no views.
// A never-shown window, as the program's with --hidden.
// Usage: vorna-bench-pulse-floor < PULSES   (one pulse's JSON text a line, each line a pulse)
#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <unistd.h>

#include <string>

namespace {

// The page's side, as the program's bridge script does it: the acknowledgement once the
// event's handlers ran, the state call after a zero-delay timer, naming the text it holds; and
// the program page's one repeating timer, its 10 s staleness check.
const char page_script[] = R"JS(
(function () {
  var lastCall = Date.now();
  setInterval(function () { if (Date.now() - lastCall > 60000) lastCall = Date.now(); }, 10000);
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var native = channel.objects.native;
    var nextCall = 1;
    var pending = new Map();
    native.answerSame.connect(function (call) { pending.delete(call); });
    native.eventSent.connect(function (event, text) {
      var payload = JSON.parse(text);
      setTimeout(function () {
        var call = nextCall++;
        pending.set(call, payload);
        lastCall = Date.now();
        native.invokeKnowing(call, "daemon_state", "{}", 1);
      }, 0);
      native.eventsRead(1);
    });
    native.eventsReady();
  });
})();
)JS";

class Native final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void invokeKnowing(int call, const QString&, const QString&, int) { emit answerSame(call); }
    Q_INVOKABLE void eventsRead(int) {}
    Q_INVOKABLE void eventsReady() {}

signals:
    void eventSent(const QString& event, const QString& payload);
    void answerSame(int call);
};

QWebEngineScript document_script(const QString& source) {
    QWebEngineScript script;
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::MainWorld);
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWebEngineView view;
    auto* page = new QWebEnginePage(&view);
    view.setPage(page);
    Native native;
    QWebChannel channel;
    channel.registerObject(QStringLiteral("native"), &native);
    page->setWebChannel(&channel);

    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly)) return 2;
    page->scripts().insert(document_script(QString::fromUtf8(library.readAll()) + QString::fromUtf8(page_script)));

    // each line on stdin is one pulse; the end of stdin ends the program
    std::string line;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[65536];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            QApplication::exit(0);
            return;
        }
        line.append(bytes, static_cast<std::size_t>(n));
        for (std::size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1)) {
            emit native.eventSent(QStringLiteral("pulse"), QString::fromUtf8(line.data(), static_cast<qsizetype>(end)));
        }
    });

    view.resize(1440, 920);
    view.setHtml(QStringLiteral("<!doctype html><html lang=\"en\"><title>pulse floor</title><p>x</p></html>"),
                 QUrl(QStringLiteral("about:blank")));
    return app.exec();
}

#include "main.moc"
