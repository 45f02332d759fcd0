#include "platform/qt/message_boxes.h"

#include "platform/qt/controls.h"

#include <QApplication>
#include <QMessageBox>

namespace {

void Show(QMessageBox::Icon icon, const std::string& caption, const std::string& text)
{
    // The game's texts are bytes: UTF-8, or Latin-1 where they are not.
    QMessageBox box(icon, TextOfBytes(caption), TextOfBytes(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void QtMessageBoxes::ShowMessage(const std::string& text)
{
    // Like the original ShowMessage: the text alone, no icon.
    Show(QMessageBox::NoIcon, ApplicationTitle(), text);
}

void QtMessageBoxes::ShowError(const std::string& caption, const std::string& text)
{
    Show(QMessageBox::Critical, caption, text);
}

void QtMessageBoxes::ShowException(const std::string& message)
{
    Show(QMessageBox::Critical, ApplicationTitle(), ExceptionBoxText(message));
}
