#include "platform/qt/controls.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>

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

void SetEditText(QLineEdit& edit, const std::string& text)
{
    edit.setText(QString::fromLatin1(text.c_str(), static_cast<qsizetype>(text.size())));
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
    QString shown = QString::fromLatin1(value.c_str(), static_cast<qsizetype>(value.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label(new QLabel(parent))
{
    label->setFocusPolicy(Qt::NoFocus);
    label->setBuddy(this);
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
        // Enter arrives as a carriage return, like every typed character
        // as one byte.
        const QByteArray typed = event->text().toLatin1();
        for (char key : typed)
            onKeyPress(key);
    }
    QLineEdit::keyPressEvent(event);
}
