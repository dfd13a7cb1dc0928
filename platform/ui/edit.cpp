// TEdit over QLineEdit (single line) and QTextEdit (multi-line): text, selection, letter case,
// OnChange, and the widget's rebuild from the edit styles.
#include "platform/ui/edit.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QValidator>

#include <algorithm>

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

TEdit::TEdit(TComponent* AOwner) : TControl(AOwner) {
  tabStopDefault_ = true;
  SetTabStop(true);
}

TEdit::~TEdit() = default;

QString TEdit::Cased(const QString& text) const {
  if (charCase_ == ecNormal) return text;
  QString out = text;
  // One character for one, so positions in the text stay where they were.
  for (QChar& c : out) c = charCase_ == ecUpperCase ? c.toUpper() : c.toLower();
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
    auto* widget = new QTextEdit(parent);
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
    QObject::connect(widget, &QTextEdit::textChanged, widget, [this, widget] {
      if (widget == Native()) NativeTextChanged();
    });
    Watch(widget->viewport());
    return widget;
  }

  auto* widget = new QLineEdit(parent);
  widget->setAcceptDrops(false);
  widget->setAlignment(alignment | Qt::AlignVCenter);
  widget->setValidator(new TCaseValidator(this, widget));
  widget->setText(Cased(text_));
  widget->setSelection(selStart_, selLength_);
  if (selLength_ == 0) widget->setCursorPosition(selStart_);
  QObject::connect(widget, &QLineEdit::textChanged, widget, [this, widget] {
    if (widget == Native()) NativeTextChanged();
  });
  return widget;
}

void TEdit::SaveNativeState() {
  text_ = Text();
  selStart_ = SelStart();
  selLength_ = SelLength();
}

QString TEdit::Text() const {
  if (auto* line = qobject_cast<QLineEdit*>(Native())) return line->text();
  if (auto* multi = qobject_cast<QTextEdit*>(Native())) return FromWidgetText(multi->toPlainText());
  return text_;
}

void TEdit::SetText(const QString& value) {
  const QString before = Text();
  const QString cased = Cased(value);
  assigning_ = true;
  if (auto* line = qobject_cast<QLineEdit*>(Native())) {
    line->setText(cased);
  } else if (auto* multi = qobject_cast<QTextEdit*>(Native())) {
    multi->setPlainText(ToWidgetText(cased));
    multi->moveCursor(QTextCursor::End);
  } else {
    text_ = cased;
    selStart_ = static_cast<int>(cased.size());
    selLength_ = 0;
  }
  assigning_ = false;
  if (Text() != before) Change();
}

int TEdit::SelStart() const {
  if (auto* line = qobject_cast<QLineEdit*>(Native()))
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
  if (auto* multi = qobject_cast<QTextEdit*>(Native()))
    return ToTextPosition(multi->toPlainText(), multi->textCursor().selectionStart());
  return selStart_;
}

int TEdit::SelLength() const {
  if (auto* line = qobject_cast<QLineEdit*>(Native())) return line->selectionLength();
  if (auto* multi = qobject_cast<QTextEdit*>(Native())) {
    const QString text = multi->toPlainText();
    const QTextCursor cursor = multi->textCursor();
    return ToTextPosition(text, cursor.selectionEnd()) - ToTextPosition(text, cursor.selectionStart());
  }
  return selLength_;
}

void TEdit::SetSelStart(int value) {
  if (auto* line = qobject_cast<QLineEdit*>(Native())) {
    line->setCursorPosition(value);
  } else if (auto* multi = qobject_cast<QTextEdit*>(Native())) {
    QTextCursor cursor = multi->textCursor();
    cursor.setPosition(std::min(ToWidgetPosition(Text(), value), static_cast<int>(multi->toPlainText().size())));
    multi->setTextCursor(cursor);
  } else {
    selStart_ = std::clamp(value, 0, static_cast<int>(text_.size()));
    selLength_ = 0;
  }
}

void TEdit::SetSelLength(int value) {
  const int start = SelStart();
  if (auto* line = qobject_cast<QLineEdit*>(Native())) {
    line->setSelection(start, value);
  } else if (auto* multi = qobject_cast<QTextEdit*>(Native())) {
    const QString text = Text();
    const int size = static_cast<int>(multi->toPlainText().size());
    QTextCursor cursor = multi->textCursor();
    cursor.setPosition(std::min(ToWidgetPosition(text, start), size));
    cursor.setPosition(std::min(ToWidgetPosition(text, start + value), size), QTextCursor::KeepAnchor);
    multi->setTextCursor(cursor);
  } else {
    selLength_ = std::clamp(value, 0, static_cast<int>(text_.size()) - selStart_);
  }
}

void TEdit::SelectAll() {
  SetSelStart(0);
  SetSelLength(static_cast<int>(Text().size()));
}

void TEdit::SetCharCase(TEditCharCase value) {
  if (value == charCase_) return;
  charCase_ = value;
  SetText(Text());
}

void TEdit::ApplyCaseToMultiLine(int position, int added) {
  if (charCase_ == ecNormal || casing_ || assigning_ || added <= 0) return;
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

void TEdit::NativeTextChanged() {
  if (assigning_ || casing_) return;
  Dispatch([this] { Change(); });
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

bool TEdit::NativeEvent(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) Click();
  }
  return false;
}

std::span<const TPropertyEntry<TEdit>> TEdit::PropertyList() {
  using Text = std::optional<std::string>;
  static const TPropertyEntry<TEdit> list[] = {
      {"CharCase",
       [](const TEdit& e) -> Text {
         if (e.charCase_ == ecNormal) return std::nullopt;
         return e.charCase_ == ecUpperCase ? "ecUpperCase" : "ecLowerCase";
       },
       [](TEdit& e, const TStoredProperty& p) {
         if (p.Value == "ecNormal")
           e.SetCharCase(ecNormal);
         else if (p.Value == "ecUpperCase")
           e.SetCharCase(ecUpperCase);
         else if (p.Value == "ecLowerCase")
           e.SetCharCase(ecLowerCase);
         else
           BadValue(p);
       }},
      {"Text",
       [](const TEdit& e) -> Text {
         const QString text = e.Text();
         return text.isEmpty() ? Text() : text.toStdString();
       },
       [](TEdit& e, const TStoredProperty& p) { e.SetText(QString::fromStdString(p.Value)); }},
  };
  return list;
}

void TEdit::WriteProperties(TStoredProperties& out) const {
  TControl::WriteProperties(out);
  WriteEntries(*this, PropertyList(), out);
}

bool TEdit::ReadProperty(const TStoredProperty& p) {
  return ReadEntries(*this, PropertyList(), p) || TControl::ReadProperty(p);
}
