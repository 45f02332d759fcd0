#include "platform/qt/controls.h"

#include "platform/utf8.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>

namespace {

bool IsControl(QChar c) { return c.unicode() < 32 || c.unicode() == 127; }

bool IsLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

QString FirstLineOf(const QString& text)
{
    QString line;
    for (const QChar c : text) {
        if (IsLineBreak(c))
            break;
        if (!IsControl(c))
            line += c;
    }
    return line;
}

// Lets no control character into an edit: every change is passed through
// KeepFirstLineOfInsertion, which knows the text before the change.
class SingleLineValidator : public QValidator {
public:
    SingleLineValidator(const QString& before, QObject* parent) : QValidator(parent), before(before) {}

    State validate(QString& input, int& pos) const override
    {
        KeepFirstLineOfInsertion(before, input, pos);
        return Acceptable;
    }

private:
    const QString& before;
};

}  // namespace

void KeepFirstLineOfInsertion(const QString& before, QString& input, int& pos)
{
    if (std::none_of(input.cbegin(), input.cend(), IsControl))
        return;
    // An insertion (a paste, a drop, an input method's text) leaves the
    // caret after what it put in, and what follows the caret stood at the
    // end of the text before; what precedes the insertion stood at its
    // start. Whatever a pasted line break ends is dropped.
    pos = std::clamp(pos, 0, static_cast<int>(input.size()));
    const QString tail = input.mid(pos);
    if (before.endsWith(tail) && std::none_of(tail.cbegin(), tail.cend(), IsControl)) {
        const QString head = before.left(before.size() - tail.size());
        int common = 0;
        while (common < pos && common < head.size() && input[common] == head[common] && !IsControl(input[common]))
            ++common;
        const QString kept = FirstLineOf(input.mid(common, pos - common));
        input = input.left(common) + kept + tail;
        pos = common + static_cast<int>(kept.size());
        return;
    }
    // Anything else (a text set as a whole): its first line.
    input = FirstLineOf(input);
    pos = std::min(pos, static_cast<int>(input.size()));
}

QFont FontOfHeight(const QStringList& families, int height)
{
    QFont font;
    font.setFamilies(families);
    if (height < 0) {
        font.setPixelSize(-height);
        return font;
    }
    // A cell height counts the line's leading too: step down until a line
    // of the font fits the cell.
    int size = std::max(height, 1);
    font.setPixelSize(size);
    while (size > 1 && QFontMetrics(font).height() > height)
        font.setPixelSize(--size);
    return font;
}

QString TextOfBytes(const std::string& bytes)
{
    const auto size = static_cast<qsizetype>(bytes.size());
    return IsUtf8(bytes) ? QString::fromUtf8(bytes.data(), size) : QString::fromLatin1(bytes.data(), size);
}

void SetEditText(QLineEdit& edit, const std::string& text)
{
    // The frame timer sets its edits a hundred times a second, mostly to
    // what they already show; an edit lays its text out anew on every set.
    const QString shown = TextOfBytes(text);
    if (shown == edit.text() && edit.cursorPosition() == 0)
        return;
    edit.setText(shown);
    edit.setCursorPosition(0);
}

TStaticText::TStaticText(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
}

void TStaticText::SetText(const std::string& value)
{
    stored = value;
    setText(DisplayedText(value));
}

QString TStaticText::DisplayedText(const std::string& value)
{
    // Line by line, so that one name from an older table that is not
    // UTF-8 shows as Latin-1 without changing how the others show.
    QString shown;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = value.find('\r', start);
        shown += TextOfBytes(value.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        shown += QLatin1Char('\n');
        start = end + 1;
        if (start < value.size() && value[start] == '\n')
            ++start;
    }
    return shown;
}

void TStaticText::SetLineHeight(int pixels)
{
    lineHeight = std::max(pixels, 0);
    update();
}

void TStaticText::paintEvent(QPaintEvent* event)
{
    if (lineHeight == 0) {
        QLabel::paintEvent(event);
        return;
    }
    // Laid out as the label would (left, top, broken at word boundaries to
    // the width), each line lineHeight pixels below the one before.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    int top = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font(), this);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, top));
            top += lineHeight;
        }
        layout.endLayout();
        layout.draw(&painter, area.topLeft());
    }
}

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label(new QLabel(parent))
{
    label->setFocusPolicy(Qt::NoFocus);
    label->setBuddy(this);
    // Every change of the text, typed, pasted, dropped or set, passes the
    // validator before it is taken.
    setValidator(new SingleLineValidator(accepted, this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { accepted = text; });
}

void TLabeledEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TLabeledEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click places the caret; the window coming back to the front, or a
    // menu closing, leaves the selection as it was.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
        break;
    }
}

void TLabeledEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    label->setVisible(visible);
}

void TLabeledEdit::PlaceLabel()
{
    label->adjustSize();
    label->move(x(), y() - label->height() - LabelSpacing);
}

void TLabeledEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        label->setEnabled(isEnabled());
    QLineEdit::changeEvent(event);
}

void TLabeledEdit::moveEvent(QMoveEvent* event)
{
    PlaceLabel();
    QLineEdit::moveEvent(event);
}

void TLabeledEdit::keyPressEvent(QKeyEvent* event)
{
    if (onKeyPress) {
        // Enter arrives as a carriage return; other characters as the
        // bytes of their UTF-8.
        const QByteArray typed = event->text().toUtf8();
        for (char key : typed)
            onKeyPress(key);
    }
    QLineEdit::keyPressEvent(event);
}
