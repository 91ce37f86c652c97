// The baseline for scripts/start-time: an empty Qt 6 Widgets window of the
// same size, with nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(340, 201);
    window.show();
    return application.exec();
}
