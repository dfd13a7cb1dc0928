// The message box and error box over QMessageBox, with Ctrl+C copying the box as plain text.
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

QString& Title() {
  static QString title;
  return title;
}

class TSystemMessageBox : public QMessageBox {
 public:
  TSystemMessageBox(QMessageBox::Icon icon, const QString& text) {
    setWindowTitle(ApplicationTitle());
    setIcon(icon);
    setText(text);
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::ApplicationModal);
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    setEscapeButton(ok);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(MessageBoxCopyText(windowTitle(), text()));
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    // Centred on the screen, not on whichever window happens to be active.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
};

void ShowBox(QMessageBox::Icon icon, const QString& text) {
  TSystemMessageBox box(icon, text);
  box.exec();
}

}  // namespace

QString TitleFromExecutableName(const QString& path) {
  QString name = path;
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  name = name.mid(slash + 1);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString ApplicationTitle() { return Title(); }

void SetApplicationTitle(const QString& title) { Title() = title; }

QString MessageBoxCopyText(const QString& caption, const QString& text, const QString& button) {
  const QString rule = QString(27, u'-') + u'\n';
  return rule + caption + u'\n' + rule + text + u'\n' + rule + button + QStringLiteral("   \n") + rule;
}

void ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

void ShowErrorBox(const QString& message) { ShowBox(QMessageBox::Critical, ErrorBoxText(message)); }
