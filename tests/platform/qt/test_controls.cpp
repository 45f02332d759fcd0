#include "platform/qt/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

struct PasteCase {
    const char* title;
    QString before;
    int selectionStart;  // -1: no selection, the caret at caretAt
    int selectionLength;
    int caretAt;
    QString pasted;
    QString after;
    int caretAfter;
};

class PasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteTest, TheNameEditKeepsTheFirstLineOfAPasteWithoutControlCharacters)
{
    // A single-line edit: a pasted line break and everything after it is
    // dropped, other control characters are left out, and the text around
    // the caret stays as it was.
    const PasteCase& c = GetParam();
    QWidget window;
    TLabeledEdit edit(&window);
    edit.setText(c.before);
    if (c.selectionStart >= 0)
        edit.setSelection(c.selectionStart, c.selectionLength);
    else
        edit.setCursorPosition(c.caretAt);
    QApplication::clipboard()->setText(c.pasted);
    edit.paste();
    EXPECT_EQ(edit.text(), c.after);
    EXPECT_EQ(edit.cursorPosition(), c.caretAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, PasteTest,
    ::testing::Values(
        PasteCase{"LineFeedOverTheWholeName", "noname", 0, 6, 0, "evil\nline", "evil", 4},
        PasteCase{"CrLfAtTheEnd", "noname", -1, 0, 6, "Eva\r\nx", "nonameEva", 9},
        PasteCase{"InTheMiddle", "ab", -1, 0, 1, "b\nx", "abb", 2},
        PasteCase{"OverPartOfTheName", "abcd", 1, 2, 0, "bX\ry", "abXd", 3},
        PasteCase{"TabsAndDelete", "", -1, 0, 0, QString::fromLatin1("ta\tb\x7f!\x01"), "tab!", 4},
        PasteCase{"NothingBeforeTheLineBreak", "noname", 0, 6, 0, "\nsecond", "", 0},
        PasteCase{"PlainText", "no", -1, 0, 2, "name", "noname", 6}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.title); });

TEST(TLabeledEditControls, NoControlCharacterEntersByAnyOtherWay)
{
    // Set by the program, inserted as a drop is, or typed: the text never
    // holds a control character.
    QWidget window;
    TLabeledEdit edit(&window);
    edit.setText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(edit.text(), "one");
    edit.insert(QStringLiteral("\x1b[31mred"));
    EXPECT_EQ(edit.text(), "one[31mred");
    QKeyEvent bell(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\a"));
    QApplication::sendEvent(&edit, &bell);
    EXPECT_EQ(edit.text(), "one[31mred");
}

TEST(TLabeledEditControls, TheNameIsTheUtf8OfWhatTheEditShows)
{
    // What the player typed goes to the game as UTF-8 bytes; bytes set
    // from an older table that are not UTF-8 show as Latin-1, none dropped.
    QWidget window;
    TLabeledEdit edit(&window);
    edit.setText(QStringLiteral("\u010Cech \u013Dubo\u0161 Zo\u00EB \U0001F680"));
    EXPECT_EQ(edit.Text(), "\xC4\x8C" "ech \xC4\xBD" "ubo\xC5\xA1 Zo\xC3\xAB \xF0\x9F\x9A\x80");
    edit.SetText("\xC4\x8C" "ech");
    EXPECT_EQ(edit.text(), QStringLiteral("\u010Cech"));
    edit.SetText("\xE9l\xE8ve");
    EXPECT_EQ(edit.text(), QStringLiteral("\u00E9l\u00E8ve"));
}

TEST(TStaticTextLines, EachLineShowsAsUtf8OrElseAsLatin1)
{
    // One old Latin-1 name in the table shows as Latin-1 without changing
    // how the UTF-8 names around it show.
    EXPECT_EQ(TStaticText::DisplayedText("       Highscores:\r9  \xC4\x8C" "ech\r8  \xE9l\xE8ve\r\n7  Zo\xC3\xAB"),
              QStringLiteral("       Highscores:\n9  \u010Cech\n8  \u00E9l\u00E8ve\n7  Zo\u00EB"));
}

struct FocusCase {
    const char* title;
    Qt::FocusReason reason;
    bool selectsAll;
};

class FocusTest : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusTest, TheNameIsSelectedWhenTheEditTakesTheFocusFromTheKeyboardOrTheProgram)
{
    // Tab, a shortcut or the program giving the edit the focus selects
    // the whole name, so typing replaces it; a click, the window coming
    // back or a closed menu leave the caret where it was.
    const FocusCase& c = GetParam();
    QWidget window;
    QLineEdit other(&window);
    TLabeledEdit edit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    edit.setText(QStringLiteral("noname"));
    edit.setCursorPosition(6);
    ASSERT_FALSE(edit.hasSelectedText());
    edit.setFocus(c.reason);
    ASSERT_TRUE(edit.hasFocus());
    EXPECT_EQ(edit.selectedText(), c.selectsAll ? QStringLiteral("noname") : QString());
    QTest::keyClicks(&edit, QStringLiteral("Eva"));
    EXPECT_EQ(edit.text(), c.selectsAll ? QStringLiteral("Eva") : QStringLiteral("nonameEva"));
}

INSTANTIATE_TEST_SUITE_P(Reasons, FocusTest,
                         ::testing::Values(FocusCase{"Tab", Qt::TabFocusReason, true},
                                           FocusCase{"Backtab", Qt::BacktabFocusReason, true},
                                           FocusCase{"Shortcut", Qt::ShortcutFocusReason, true},
                                           FocusCase{"Program", Qt::OtherFocusReason, true},
                                           FocusCase{"Mouse", Qt::MouseFocusReason, false},
                                           FocusCase{"WindowActivated", Qt::ActiveWindowFocusReason, false},
                                           FocusCase{"MenuClosed", Qt::PopupFocusReason, false}),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.title); });

TEST(TLabeledEditControls, SetFocusSelectsTheNameEvenBeforeTheWindowIsActive)
{
    // At start-up the program gives the edit the focus before the window
    // is shown; the focus then comes with the window's activation, and the
    // name is selected all the same.
    QWidget window;
    TLabeledEdit edit(&window);
    edit.setText(QStringLiteral("noname"));
    edit.SetFocus();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(edit.selectedText(), QStringLiteral("noname"));
}

}  // namespace
