// Tessoraine Floss: for now a plain window with the product's name, until the main window lands.

#include "platform/Desktop.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tf::InitPlatform();
    QLabel window(QStringLiteral("Tessoraine Floss"));
    window.setWindowTitle(QStringLiteral("Tessoraine Floss"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
