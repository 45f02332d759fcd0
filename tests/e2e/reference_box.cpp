// reference_box CAPTION TEXT: shows the toolkit's standard error box with
// that caption and text, as the game's error boxes are made, until it is
// closed. The end-to-end tests compare the game's box with it pixel by
// pixel, which tells them the game's box says exactly TEXT.

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QMessageBox box(QMessageBox::Critical, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 0;
}
