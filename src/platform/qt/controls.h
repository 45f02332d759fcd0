#pragma once

// The few controls of the window that Qt has no exact match for, made to
// behave as the window was designed: a static text whose lines are broken
// by a lone carriage return, and an edit with its caption label attached
// above it. The game keeps its texts as bytes: UTF-8, or single-byte
// (Latin-1) where a table from before holds bytes that are not UTF-8.

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>

class QFont;

// The text the game's bytes stand for: their UTF-8, or where they are not
// UTF-8, each byte as a Latin-1 character, so that nothing is dropped.
QString TextOfBytes(const std::string& bytes);

// A font of the given designed height: negative is the character height in
// pixels, positive the cell height (the largest size whose line fits). The
// first of `families` that is installed is used.
QFont FontOfHeight(const QStringList& families, int height);

// Sets an edit's text and shows it from its beginning, as an edit that
// does not have the focus does.
void SetEditText(QLineEdit& edit, const std::string& text);

// A fixed-size static text. Text keeps exactly what was set, carriage
// returns included; the widget shows each carriage return (or CR LF) as a
// line break, as the original control did.
class TStaticText : public QLabel {
    Q_OBJECT
public:
    explicit TStaticText(QWidget* parent);

    const std::string& Text() const { return stored; }
    void SetText(const std::string& value);

    // The text as it is shown, one line per line.
    static QString DisplayedText(const std::string& value);

    // Pixels from one line to the next; 0 (at first) keeps the font's own
    // line spacing. The face keeps its size either way.
    void SetLineHeight(int pixels);
    int LineHeight() const { return lineHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string stored;
    int lineHeight = 0;
};

// An edit with its label LabelSpacing pixels above it. The label moves,
// shows, hides, enables and disables together with the edit. Being a
// single-line edit, it never holds a control character (codes below 32, and
// 127): what is pasted, dropped or otherwise put in keeps its first line,
// without control characters. Like the designed edit, it selects its whole
// text when it takes the focus from the keyboard or from the program, so
// that typing replaces it; a mouse click places the caret.
class TLabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TLabeledEdit(QWidget* parent);

    QLabel* EditLabel() const { return label; }
    static constexpr int LabelSpacing = 3;

    // The text as UTF-8 bytes.
    std::string Text() const { return text().toUtf8().toStdString(); }
    void SetText(const std::string& value) { setText(TextOfBytes(value)); }

    // Called with each byte of the UTF-8 of each character typed, before
    // the edit takes it (Enter as a carriage return).
    std::function<void(char& key)> onKeyPress;

    // Takes the focus as the program gives it, the whole text selected
    // (also when the window is not active yet and the focus comes with it).
    void SetFocus();

    void setVisible(bool visible) override;
    // Puts the label back above the edit (after a change of its font or text).
    void PlaceLabel();

protected:
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QLabel* label;
    // The text as it last stood, free of control characters.
    QString accepted;
};

// The text an edit keeps when `input` is put in at the caret `pos` of an
// edit that held `before`: the inserted part up to its first line break,
// without control characters. `pos` moves to the end of what was kept.
void KeepFirstLineOfInsertion(const QString& before, QString& input, int& pos);
