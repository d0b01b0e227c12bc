// The yardstick of the start-up benchmark: a bare Qt Widgets program of one window with one
// drop-down, nothing else.

#include <QApplication>
#include <QComboBox>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(632, 446);
    QComboBox combo(&window);
    combo.addItems({QStringLiteral("Anchor"), QStringLiteral("DMC"), QStringLiteral("Madeira")});
    combo.move(16, 16);
    window.show();
    return app.exec();
}
