// reference_box CAPTION TEXT [error|message]: shows the toolkit's standard
// error box (or, with "message", the plain message box without an icon)
// with that caption and text, as the game's boxes are made, until it is
// closed. The end-to-end tests compare the game's box with it pixel by
// pixel, which tells them the game's box says exactly TEXT.

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    const bool message = argc == 4 && QByteArray(argv[3]) == "message";
    QMessageBox box(message ? QMessageBox::NoIcon : QMessageBox::Critical, QString::fromLocal8Bit(argv[1]),
                    QString::fromLocal8Bit(argv[2]), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 0;
}
