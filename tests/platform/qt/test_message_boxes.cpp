/*
 * Checks that each message-box call opens a modal box with the expected title, text and icon and a
 * single button. Capture queues a zero-delay timer before calling the box function; the timer
 * fires inside the box's own modal loop, copies what the active modal widget shows and accepts it,
 * so the call returns and the test compares the copy with the case.
 */
#include "platform/qt/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    int buttons = 0;
};

// Runs `show`, reads the box it opens from inside its modal loop and closes it.
SeenBox Capture(const std::function<void()>& show)
{
    SeenBox seen;
    // Queued before show() so it runs only once the modal loop is spinning; seen is captured by
    // reference because it is filled before show() returns.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no message box active, seen keeps its defaults (not modal, zero buttons), so the
        // checks fail.
        if (!box)
            return;
        seen = {box->windowTitle(), box->text(), box->icon(), box->isModal(),
                static_cast<int>(box->buttons().size())};
        box->accept();
    });
    show();
    return seen;
}

struct BoxCase {
    const char* what;
    std::function<void(MessageBoxes&)> show;
    QString title;  // empty: the application's title
    QString text;
    QMessageBox::Icon icon;

    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.what; }
};

class QtMessageBoxesTest : public testing::TestWithParam<BoxCase> {};

// Every box is modal with one OK button; the error boxes carry the error icon,
// the standard error box adds the full stop to the message.
TEST_P(QtMessageBoxesTest, ShowsModalBoxWithTitleTextAndIcon)
{
    QtMessageBoxes boxes;
    const SeenBox seen = Capture([&] { GetParam().show(boxes); });
    const QString title =
        GetParam().title.isEmpty() ? QString::fromStdString(ApplicationTitle()) : GetParam().title;
    EXPECT_EQ(seen.title, title);
    EXPECT_EQ(seen.text, GetParam().text);
    EXPECT_EQ(seen.icon, GetParam().icon);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.buttons, 1);
}

// An empty QString, so the cases that use it expect ApplicationTitle().
const QString title;

INSTANTIATE_TEST_SUITE_P(
    Boxes, QtMessageBoxesTest,
    testing::Values(
        BoxCase{"message", [](MessageBoxes& b) { b.ShowMessage("Tvoje MPF je 17"); }, title, "Tvoje MPF je 17",
                QMessageBox::NoIcon},
        BoxCase{"error", [](MessageBoxes& b) { b.ShowError("Upload", "Host not found"); }, "Upload", "Host not found",
                QMessageBox::Critical},
        BoxCase{"exception", [](MessageBoxes& b) { b.ShowException("File not found"); }, title, "File not found.",
                QMessageBox::Critical},
        BoxCase{"exception with stop", [](MessageBoxes& b) { b.ShowException("Done."); }, title, "Done.",
                QMessageBox::Critical},
        BoxCase{"latin-1", [](MessageBoxes& b) { b.ShowMessage("caf\xE9"); }, title, QString::fromUtf8("caf\u00E9"),
                QMessageBox::NoIcon}),
    [](const testing::TestParamInfo<BoxCase>& info) {
        // Test names take only letters, digits and underscores, so "exception with stop" becomes
        // exception_with_stop and "latin-1" becomes latin_1.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ' || c == '-')
                c = '_';
        return name;
    });

}  // namespace
