// The floor of the whole-program benchmarks: the smallest Qt WebEngine program, one window of the
// program's size showing a trivial page. Its first paint and memory are what the engine costs by
// itself; bench/startup.sh compares vorna-desktop against it in the same run.
#include <QApplication>
#include <QWebEngineView>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1440, 920);
    view.setHtml(QStringLiteral("<!doctype html><html lang=\"en\"><title>floor</title><p>x</p></html>"),
                 QUrl(QStringLiteral("about:blank")));
    view.show();
    return app.exec();
}
