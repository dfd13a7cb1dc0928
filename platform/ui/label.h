// TLabel: a line of static text that sizes itself to its caption.
#pragma once

#include <QFont>
#include <optional>

#include "platform/ui/control.h"

class QLabel;

// With AutoSize on (the default) the label takes the size of its text in its font, keeping its
// top-left corner: when its widget is built and after every change of the caption. A caption set
// while the widget exists reaches the widget when the event loop next turns. The text is drawn
// unshaped, as the system's labels draw it.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner = nullptr);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  // A font of its own; without one the label shows its container's font.
  void SetFont(const QFont& font);
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  QWidget* CreateNative(QWidget* parent) override;
  void CreateHandle() override;

 private:
  void AdjustSize();
  void ShowCaption();

  QString caption_;
  bool autoSize_ = true;
  bool updateQueued_ = false;
  std::optional<QFont> font_;
};
