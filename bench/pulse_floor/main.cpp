// The engine's own floor for what each pulse costs a hidden page: the smallest Qt WebEngine
// program with a web channel that, per pulse, sends the channel messages the program's bridge
// sends: the event to the page, the page's acknowledgement, the page's state call, and the
// tiny "same" answer; and the page's one repeating timer. No store, no views.
// With --state PORT TOKEN it also does the daemon work each refresh needs: it reads the state from
// the daemon at PORT, answers "same" when the body equals the last one, and else sends the body,
// which the page parses. A never-shown window, as the program's with --hidden.
// Usage: vorna-bench-pulse-floor [--state PORT TOKEN] < PULSES   (one pulse's JSON text a line)
#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSocketNotifier>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <unistd.h>

#include <optional>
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
    native.answerText.connect(function (call, text) { JSON.parse(text); pending.delete(call); });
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

// Where the state is read from, when the floor reads it.
struct StateSource {
    QUrl url;
    QByteArray token;
};

class Native final : public QObject {
    Q_OBJECT
public:
    explicit Native(std::optional<StateSource> source) : source_(std::move(source)) {}

    Q_INVOKABLE void invokeKnowing(int call, const QString&, const QString&, int) {
        if (!source_) {
            emit answerSame(call);
            return;
        }
        QNetworkRequest request(source_->url);
        request.setRawHeader("X-VORNA-Token", source_->token);
        QNetworkReply* reply = network_.get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply, call] {
            reply->deleteLater();
            QByteArray body = reply->readAll();
            if (body == last_) {
                emit answerSame(call);
                return;
            }
            last_ = body;
            emit answerText(call, QString::fromUtf8(body));
        });
    }
    Q_INVOKABLE void eventsRead(int) {}
    Q_INVOKABLE void eventsReady() {}

signals:
    void eventSent(const QString& event, const QString& payload);
    void answerSame(int call);
    void answerText(int call, const QString& text);

private:
    std::optional<StateSource> source_;
    QNetworkAccessManager network_;
    QByteArray last_;
};

std::optional<StateSource> state_source(const QStringList& args) {
    const auto at = args.indexOf(QStringLiteral("--state"));
    if (at < 0 || at + 2 >= args.size()) return std::nullopt;
    return StateSource{QUrl(QStringLiteral("http://127.0.0.1:%1/api/state").arg(args[at + 1])), args[at + 2].toUtf8()};
}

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
    Native native(state_source(app.arguments()));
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
