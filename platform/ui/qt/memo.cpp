// TMemo over QPlainTextEdit.
#include "platform/ui/memo.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/ui/qt/font.h"

namespace {

// About as many lines as the log shows at once.
constexpr qsizetype kLinesPerParagraph = 32;

}  // namespace

namespace {

// The log's view, which keeps the shaped text of the paragraphs it has just been given until they
// scroll out of sight. A layout normally drops its glyphs as soon as its lines are laid out, so the
// paint right after an append shaped the same text a second time (the scroll needs the lines before
// anything is painted): a tenth of a browser step. Kept for every paragraph, the glyphs would cost
// nearly two kilobytes a line, so only the paragraphs on show keep them.
class TLogView : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

  // From the last block up, the blocks a flush can leave on show (a paragraph is about a screenful)
  // keep their glyphs; `from` is the first block the flush wrote to.
  void KeepGlyphsOfLastBlocks(int from) {
    constexpr int kShownBlocks = 3;  // the empty last line and up to two paragraphs above it
    QTextBlock block = document()->lastBlock();
    QList<int> added;
    for (int i = 0; i < kShownBlocks && block.isValid() && block.blockNumber() >= from; ++i, block = block.previous()) {
      block.layout()->setCacheEnabled(true);
      added.prepend(block.blockNumber());
    }
    for (int number : added)
      if (kept_.isEmpty() || kept_.back() < number) kept_.append(number);
  }

  // Blocks above the first line on show give their glyphs and lines back; Qt lays a block out
  // again when it next needs it, as after a resize.
  void ReleaseGlyphsAboveView() {
    const int top = document()->findBlockByLineNumber(verticalScrollBar()->value()).blockNumber();
    while (!kept_.isEmpty() && kept_.front() < top) {
      const QTextBlock block = document()->findBlockByNumber(kept_.takeFirst());
      if (!block.isValid()) continue;
      QTextLayout* layout = block.layout();
      layout->setCacheEnabled(false);
      // Of a document block's layout, setText only invalidates it (the text is the block's):
      // the one public way to free the glyphs without laying the block out once more.
      layout->setText(QString());
    }
  }

  // The document's blocks were replaced.
  void ForgetKeptGlyphs() { kept_.clear(); }

 private:
  // Numbers of the blocks whose layouts keep their glyphs, ascending. Lines the user types in
  // between shift them; a wrong block released costs no more than laying it out again.
  QList<int> kept_;
};

QPlainTextEdit* EditOf(const TMemo& memo) { return qobject_cast<QPlainTextEdit*>(memo.Native()); }
TLogView* ViewOf(const TMemo& memo) { return static_cast<TLogView*>(EditOf(memo)); }

}  // namespace

QString TMemo::Text() const {
  if (!EditOf(*this)) return text_;
  FlushAppended();
  return EditOf(*this)->toPlainText();
}

void TMemo::SetText(const QString& value) {
  text_ = value;
  appended_.clear();
  if (TLogView* view = ViewOf(*this)) {
    view->ForgetKeptGlyphs();
    view->setPlainText(value);
  }
}

QStringList TMemo::Lines() const {
  QStringList lines = Text().split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

void TMemo::AppendLine(const QString& line) {
  QPlainTextEdit* edit = EditOf(*this);
  if (!edit) {
    if (!text_.isEmpty() && !text_.endsWith(u'\n')) text_ += u'\n';
    text_ += line + u'\n';
    return;
  }
  // Every insertion into the document walks its block and fragment trees, lays out the new line
  // and rescrolls the view: per line, that made a 280-line run several times dearer than its
  // file work, and dearer still once the log is long. Lines appended by one handler therefore
  // reach the widget together when the event loop turns, ahead of any paint (Qt posts paints
  // at low priority), or as soon as anyone reads the text.
  appended_.append(line);
  if (flushQueued_) return;
  flushQueued_ = true;
  QMetaObject::invokeMethod(
      edit, [this] { FlushAppended(); }, Qt::QueuedConnection);
}

void TMemo::FlushAppended() const {
  flushQueued_ = false;
  QPlainTextEdit* edit = EditOf(*this);
  if (!edit || appended_.isEmpty()) return;
  QTextDocument* document = edit->document();
  QTextCursor end(document);
  end.movePosition(QTextCursor::End);
  // The last line may lack its line break (the initial text, or the user's typing).
  const bool lastLineEmpty = document->lastBlock().text().isEmpty();
  const QString open = lastLineEmpty ? QString() : QStringLiteral("\n");
  // The first line goes into the empty last block, or into a new one after it.
  const int firstWritten = document->blockCount() - (lastLineEmpty ? 1 : 0);
  // After any insertion the widget would repaint all it shows, a screenful of text, although
  // only the lines from the old end down change; the scroll below moves the rest as pixels, as
  // the system's edit control does. So the layout's repaint requests are held back, and only
  // the change of size, which sets the scroll range, is passed on.
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  // The caret normally waits behind the last line; inserting there carries it along, so it needs
  // no setting anew, which would ask for its rectangle twice more and repaint around it.
  const QTextCursor caret = edit->textCursor();
  const bool caretAtEnd = !caret.hasSelection() && caret.position() == end.position();
  const int changedFrom = std::max(0, edit->cursorRect(end).top());
  // The lines go in as paragraphs of a screenful each, their lines parted by line separators: the
  // view shows them as lines all the same and the text reads them back with line breaks. Every
  // paragraph costs the document nodes in two trees (some 175 bytes, and a dearer insertion with
  // a long log), so a paragraph per line is too many; but to bring the caret into view the widget
  // lays out whole paragraphs from the end up until the view is full, so the 280 lines of a run in
  // one paragraph would all be laid out to show the last thirty.
  QString text = open;
  for (qsizetype i = 0; i < appended_.size(); ++i) {
    if (i > 0) text += i % kLinesPerParagraph == 0 ? QChar(u'\n') : QChar::LineSeparator;
    text += appended_[i];
  }
  text += u'\n';
  {
    const QSignalBlocker quiet(layout);
    end.insertText(text);
  }
  appended_.clear();
  ViewOf(*this)->KeepGlyphsOfLastBlocks(firstWritten);
  emit layout->documentSizeChanged(layout->documentSize());
  QWidget* view = edit->viewport();
  if (changedFrom < view->height()) view->update(0, changedFrom, view->width(), view->height() - changedFrom);
  if (!caretAtEnd) edit->setTextCursor(end);
  edit->ensureCursorVisible();
  ViewOf(*this)->ReleaseGlyphsAboveView();
}

void TMemo::SetWordWrap(bool value) {
  wordWrap_ = value;
  if (EditOf(*this)) EditOf(*this)->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetFont(const TFont& font) {
  font_ = font;
  if (Native()) Native()->setFont(Unshaped(MakeFont(font)));
}

void TMemo::SaveNativeState() { text_ = Text(); }

QWidget* TMemo::CreateNative(QWidget* parent) {
  flushQueued_ = false;  // a flush still queued went with the old widget
  auto* edit = new TLogView(parent);
  // Without a font of its own the memo still follows its parent's: only the strategy is set.
  edit->setFont(Unshaped(font_ ? MakeFont(*font_) : QFont()));
  edit->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // No scroll bars; the view still follows the caret in both directions.
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setTabChangesFocus(true);
  edit->setFocusPolicy(Qt::StrongFocus);
  // The log is only ever appended to; an undo history would keep a copy of every line.
  edit->document()->setUndoRedoEnabled(false);
  edit->setPlainText(text_);
  return edit;
}
