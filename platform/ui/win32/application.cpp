// The application object over the Win32 message loop: the common controls, the title from the
// executable's name, the wide command line, errors that escape a handler shown in the error box.
#include "platform/ui/application.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/message_box.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

class TNativeApplication {
 public:
  TNativeApplication() {
    int count = 0;
    if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
      for (int i = 0; i < count; ++i) Arguments.emplace_back(arguments[i]);
      LocalFree(arguments);
    }
  }
  TStringList Arguments;
};

namespace {

void ShowEscapedError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowErrorBox(TString::fromUtf8(e.what()));
  } catch (...) {
    ShowErrorBox(TString(L"Unknown error"));
  }
}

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

void TApplication::Initialize() { SetErrorHandler(ShowEscapedError); }

void TApplication::AddForm(TForm* form) {
  if (!mainForm_) mainForm_ = form;
  form->DoCreate();
}

int TApplication::ParamCount() const { return static_cast<int>(native_->Arguments.size()) - 1; }

TString TApplication::ParamStr(int index) const {
  if (index < 0 || index >= static_cast<int>(native_->Arguments.size())) return {};
  return native_->Arguments[static_cast<std::size_t>(index)];
}

int TApplication::Run() {
  if (!mainForm_) return 0;
  mainForm_->Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
