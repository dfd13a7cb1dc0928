// The application object over the Win32 message loop: the common controls, the title from the
// executable's name, the wide command line.
#include "platform/ui/application.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/message_box.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

#include <commctrl.h>

#include "platform/ui/win32/first_paint_stamp.h"

#include <string>
#include <string_view>

TStringList CommandLineArguments(std::wstring_view line) {
  constexpr std::wstring_view kBlanks = L" \t";
  TStringList arguments;
  // The program's name runs to the first blank, or between quotes as it stands.
  const bool quotedName = line.starts_with(L'"');
  const std::size_t nameEnd = quotedName ? line.find(L'"', 1) : line.find_first_of(kBlanks);
  arguments.push_back(TString(std::wstring(line.substr(quotedName ? 1 : 0, nameEnd - (quotedName ? 1 : 0)))));
  std::size_t at = nameEnd == std::wstring_view::npos ? line.size() : nameEnd + (quotedName ? 1 : 0);
  while (true) {
    at = line.find_first_not_of(kBlanks, at);
    if (at == std::wstring_view::npos) break;
    std::wstring word;
    bool quoted = false;
    while (at < line.size() && (quoted || kBlanks.find(line[at]) == std::wstring_view::npos)) {
      std::size_t backslashes = 0;
      for (; at < line.size() && line[at] == L'\\'; ++at) ++backslashes;
      if (at == line.size() || line[at] != L'"') {
        word.append(backslashes, L'\\');
        if (backslashes == 0) word += line[at++];
        continue;
      }
      // Backslashes before a quote: each pair is one, and an odd one makes the quote a character.
      word.append(backslashes / 2, L'\\');
      if (backslashes % 2 == 1) {
        word += L'"';
      } else if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
        word += L'"';  // "" inside quotes
        ++at;
      } else {
        quoted = !quoted;
      }
      ++at;
    }
    arguments.push_back(TString(std::move(word)));
  }
  return arguments;
}

class TNativeApplication {
 public:
  // Read here rather than by the shell's CommandLineToArgvW, whose library (and the many it loads
  // in turn) would otherwise be loaded at every start.
  TStringList Arguments = CommandLineArguments(GetCommandLineW());
};

namespace {

TString ModuleName() {
  std::wstring name(32768, L'\0');
  name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
  return TString(std::move(name));
}

}  // namespace

TApplication::TApplication(int&, char**) : native_(std::make_unique<TNativeApplication>()) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  SetApplicationTitle(TitleFromExecutableName(ModuleName()));
}

TApplication::~TApplication() {
  DestroyComponents();
  SetErrorHandler({});
}

int TApplication::ParamCount() const { return static_cast<int>(native_->Arguments.size()) - 1; }

TString TApplication::ParamStr(int index) const {
  if (index < 0 || index >= static_cast<int>(native_->Arguments.size())) return {};
  return native_->Arguments[static_cast<std::size_t>(index)];
}

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->Show();
  // The bench's, inert unless its variable is set: the moment of the first paint.
  TFirstPaintStamp firstPaint;
  MSG message;
  while (firstPaint.BeforeWait(), RunIdleWork(), GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
