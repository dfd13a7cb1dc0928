// TMemo over QPlainTextEdit.
#include "platform/ui/memo.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner)
{
    tabStopDefault_ = true;
    SetTabStop(true);
}

QPlainTextEdit* TMemo::Edit() const { return qobject_cast<QPlainTextEdit*>(Native()); }

QString TMemo::Text() const { return Edit() ? Edit()->toPlainText() : text_; }

void TMemo::SetText(const QString& value)
{
    text_ = value;
    if (Edit()) Edit()->setPlainText(value);
}

QStringList TMemo::Lines() const
{
    QStringList lines = Text().split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void TMemo::AppendLine(const QString& line)
{
    QPlainTextEdit* edit = Edit();
    if (!edit) {
        if (!text_.isEmpty() && !text_.endsWith(u'\n')) text_ += u'\n';
        text_ += line + u'\n';
        return;
    }
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    // The last line may lack its line break (the initial text, or the user's typing).
    const bool lastLineOpen = !edit->document()->lastBlock().text().isEmpty();
    cursor.insertText(lastLineOpen ? u'\n' + line + u'\n' : line + u'\n');
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

void TMemo::SetWordWrap(bool value)
{
    wordWrap_ = value;
    if (Edit()) Edit()->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetFont(const QFont& font)
{
    font_ = font;
    if (Native()) Native()->setFont(font);
}

void TMemo::SaveNativeState() { text_ = Edit()->toPlainText(); }

QWidget* TMemo::CreateNative(QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    if (font_) edit->setFont(*font_);
    edit->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // No scroll bars; the view still follows the caret in both directions.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setTabChangesFocus(true);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setPlainText(text_);
    Watch(edit->viewport());
    return edit;
}
