// The application title and the rules of the boxes' texts, the same on every backend.
#include "platform/ui/message_box.h"

#include <algorithm>

namespace {

TString& Title() {
  static TString title;
  return title;
}

}  // namespace

TString TitleFromExecutableName(const TString& path) {
  TString name = path;
  const auto slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  name = name.mid(slash + 1);
  const auto dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

TString ApplicationTitle() { return Title(); }

void SetApplicationTitle(const TString& title) { Title() = title; }

TString MessageBoxCopyText(const TString& caption, const TString& text, const TString& buttons) {
  const TString rule = TString(27, u'-') + u'\n';
  return rule + caption + u'\n' + rule + text + u'\n' + rule + buttons + u'\n' + rule;
}

TString ErrorBoxText(const TString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}
