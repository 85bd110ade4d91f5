// The floor of the whole-program benchmarks: the smallest Qt WebEngine program, one window of the
// program's size showing a trivial page. Its first paint and memory are what the engine costs by
// itself; bench/startup.sh compares vorna-desktop against it in the same run. With --hidden the
// window is never shown, the idle floor of bench/idle_cpu.sh.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1440, 920);
    view.setHtml(QStringLiteral("<!doctype html><html lang=\"en\"><title>floor</title><p>x</p></html>"),
                 QUrl(QStringLiteral("about:blank")));
    if (!app.arguments().contains(QStringLiteral("--hidden"))) view.show();
    return app.exec();
}
