// TEdit over QLineEdit (single line) and QTextEdit (multi-line): text, selection, letter case,
// and the widget's rebuild from the edit styles.
#include "platform/ui/edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QValidator>

#include <algorithm>
#include <memory>
#include <tuple>

#include "platform/ui/dispatch.h"

namespace {

// The widget keeps a line break as "\n"; the control's text spells it "\r\n". A lone carriage
// return in assigned text is a line break of its own.
QString ToWidgetText(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QChar('\r'), QChar('\n'));
  return out;
}

QString FromWidgetText(const QString& text) {
  QString out = text;
  out.replace(QChar('\n'), QStringLiteral("\r\n"));
  return out;
}

// A widget position (line break = 1 character) as a position in the control's text (= 2).
int ToTextPosition(const QString& widgetText, int position) {
  position = std::clamp(position, 0, static_cast<int>(widgetText.size()));
  return position + static_cast<int>(widgetText.left(position).count(QChar('\n')));
}

// A position in the control's text as a widget position; one between "\r" and "\n" counts as
// after the break.
int ToWidgetPosition(const QString& text, int position) {
  position = std::clamp(position, 0, static_cast<int>(text.size()));
  int widget = 0;
  for (int i = 0; i < position; ++i) {
    if (text.at(i) == QChar('\r') && i + 1 < text.size() && text.at(i + 1) == QChar('\n')) {
      ++i;
      ++widget;
      continue;
    }
    ++widget;
  }
  return widget;
}

Qt::Alignment HorizontalAlignment(std::uint32_t style) {
  if (style & ES_RIGHT) return Qt::AlignRight;
  if (style & ES_CENTER) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

}  // namespace

// Keeps a single-line widget's text in the control's letter case, whether typed or pasted.
class TEdit::TCaseValidator : public QValidator {
 public:
  TCaseValidator(const TEdit* edit, QObject* parent) : QValidator(parent), edit_(edit) {}
  State validate(QString& input, int&) const override {
    input = edit_->Cased(input);
    return Acceptable;
  }

 private:
  const TEdit* edit_;
};

// The multi-line widget: every paste (keys, context menu, middle button) arrives as mime data,
// which goes in as the control's paste does.
class TEdit::TMultiLineWidget : public QTextEdit {
 public:
  TMultiLineWidget(TEdit* edit, QWidget* parent) : QTextEdit(parent), edit_(edit) {}

 protected:
  void insertFromMimeData(const QMimeData* source) override {
    const QString text = source->text();
    Dispatch([&] { edit_->PasteText(text); });
  }

 private:
  TEdit* edit_;
};

QString TEdit::Cased(const QString& text) const {
  if (charCase_ == ecNormal) return text;
  QString out = text;
  // One character for one, so positions in the text stay where they were.
  for (QChar& c : out) c = c.toUpper();
  return out;
}

void TEdit::CreateParams(TCreateParams& params) {
  TControl::CreateParams(params);
  params.Style |= ES_AUTOHSCROLL | ES_LEFT;
}

QWidget* TEdit::CreateNative(QWidget* parent) {
  TCreateParams params;
  CreateParams(params);
  const Qt::Alignment alignment = HorizontalAlignment(params.Style);

  if (params.Style & ES_MULTILINE) {
    auto* widget = new TMultiLineWidget(this, parent);
    // Dropped text would go in past the key-press step; the system's edit control takes no drops.
    widget->setAcceptDrops(false);
    widget->viewport()->setAcceptDrops(false);
    widget->setAcceptRichText(false);
    widget->setTabChangesFocus(true);
    widget->setLineWrapMode((params.Style & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    QTextOption option = widget->document()->defaultTextOption();
    option.setAlignment(alignment);
    widget->document()->setDefaultTextOption(option);
    const QString text = ToWidgetText(Cased(text_));
    widget->setPlainText(text);
    QTextCursor cursor = widget->textCursor();
    const int start = ToWidgetPosition(text_, selStart_);
    cursor.setPosition(start);
    cursor.setPosition(ToWidgetPosition(text_, selStart_ + selLength_), QTextCursor::KeepAnchor);
    widget->setTextCursor(cursor);
    QObject::connect(widget->document(), &QTextDocument::contentsChange, widget,
                     [this, widget](int position, int, int added) {
                       if (widget == Native()) ApplyCaseToMultiLine(position, added);
                     });
    return widget;
  }

  auto* widget = new QLineEdit(parent);
  widget->setAcceptDrops(false);
  widget->setAlignment(alignment | Qt::AlignVCenter);
  widget->setValidator(new TCaseValidator(this, widget));
  widget->setText(Cased(text_));
  widget->setSelection(selStart_, selLength_);
  if (selLength_ == 0) widget->setCursorPosition(selStart_);
  return widget;
}

bool TEdit::Paste(TPasteSource source) {
  PasteText(QGuiApplication::clipboard()->text(source == TPasteSource::Selection ? QClipboard::Selection
                                                                                 : QClipboard::Clipboard));
  return true;
}

bool TEdit::NativeEvent(QEvent* event) {
  auto* line = qobject_cast<QLineEdit*>(Native());
  if (!line) return false;
  if (event->type() == QEvent::ContextMenu) {
    // Qt's own menu, with its Paste (the action wired to the widget's paste) taken over by the
    // control's.
    const std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
    for (QAction* action : menu->actions()) {
      // Qt wires it by name or by pointer, depending on its version.
      if (QObject::disconnect(action, SIGNAL(triggered()), line, SLOT(paste())) ||
          QObject::disconnect(action, &QAction::triggered, line, &QLineEdit::paste)) {
        QObject::connect(action, &QAction::triggered, line,
                         [this] { Dispatch([this] { Paste(TPasteSource::Clipboard); }); });
      }
    }
    menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
      QGuiApplication::clipboard()->supportsSelection()) {
    Paste(TPasteSource::Selection);
    return true;
  }
  return false;
}

void TEdit::PasteText(QString text) {
  auto* line = qobject_cast<QLineEdit*>(Native());
  if (line) {
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (end >= 0) text.truncate(end);
  } else {
    text = ToWidgetText(text);  // every line break a single "\n"
  }
  for (qsizetype at = 0; at < text.size();) {
    const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    const qsizetype units = pair ? 2 : 1;
    // A line break is pressed as the Enter character, 13.
    const char16_t original = text.at(at) == u'\n' ? u'\r' : text.at(at).unicode();
    char16_t c = original;
    KeyPress(c);
    if (Native() == nullptr) return;  // a handler took the widget away
    QString entered = c == original ? text.mid(at, units) : QString(QChar(c));
    at += units;
    if (c == 0 || (c < 0x20 && (line || c != u'\r'))) continue;
    if (c == u'\r') entered = QStringLiteral("\n");
    if (auto* current = qobject_cast<QLineEdit*>(Native()))
      current->insert(entered);
    else if (auto* multi = qobject_cast<QTextEdit*>(Native()))
      multi->insertPlainText(entered);
  }
}

void TEdit::SaveNativeState() {
  text_ = Text();
  std::tie(selStart_, selLength_) = Selection();
}

QString TEdit::Text() const {
  if (auto* line = qobject_cast<QLineEdit*>(Native())) return line->text();
  if (auto* multi = qobject_cast<QTextEdit*>(Native())) return FromWidgetText(multi->toPlainText());
  return text_;
}

void TEdit::SetText(const QString& value) {
  const QString cased = Cased(value);
  if (auto* line = qobject_cast<QLineEdit*>(Native())) {
    line->setText(cased);
  } else if (auto* multi = qobject_cast<QTextEdit*>(Native())) {
    multi->setPlainText(ToWidgetText(cased));
    multi->moveCursor(QTextCursor::End);
  } else {
    // The widget is made with it, showing its start, as the system's edit control shows the text it
    // is made with: a long name keeps its drive letter in view when the form first shows.
    text_ = cased;
    selStart_ = 0;
    selLength_ = 0;
  }
}

std::pair<int, int> TEdit::Selection() const {
  if (auto* line = qobject_cast<QLineEdit*>(Native()))
    return {line->hasSelectedText() ? line->selectionStart() : line->cursorPosition(), line->selectionLength()};
  if (auto* multi = qobject_cast<QTextEdit*>(Native())) {
    const QString text = multi->toPlainText();
    const QTextCursor cursor = multi->textCursor();
    const int start = ToTextPosition(text, cursor.selectionStart());
    return {start, ToTextPosition(text, cursor.selectionEnd()) - start};
  }
  return {selStart_, selLength_};
}

void TEdit::ApplyCaseToMultiLine(int position, int added) {
  if (charCase_ == ecNormal || casing_ || added <= 0) return;
  auto* multi = qobject_cast<QTextEdit*>(Native());
  if (!multi) return;
  QTextCursor cursor(multi->document());
  cursor.setPosition(position);
  cursor.setPosition(position + added, QTextCursor::KeepAnchor);
  const QString typed = cursor.selectedText();
  const QString cased = Cased(typed);
  if (cased == typed) return;
  casing_ = true;
  cursor.insertText(cased);
  casing_ = false;
}
