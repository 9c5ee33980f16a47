/*
 * Gives the main window its title and a starting size, not a fixed one.
 */
#include "ui/MainWindow.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Tidymoor"));
    resize(480, 373);
}
