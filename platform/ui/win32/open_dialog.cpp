// TOpenDialog over the system's GetOpenFileNameW, and full names by GetFullPathNameW.
#include <vector>

#include "platform/ui/open_dialog.h"
#include "platform/ui/win32/native.h"

// After the layer's headers, whose message, key and style numbers it defines again as macros.
#include <windows.h>

#include <commdlg.h>

TString ExpandFileName(const TString& name) {
  const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return name;
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(name.c_str(), size, full.data(), nullptr));
  return TString(std::move(full));
}

bool TOpenDialog::Execute() {
  // Long names: the buffer holds the longest name the wide API takes.
  std::vector<wchar_t> name(32768, L'\0');
  std::wstring folder;
  if (!fileName_.isEmpty()) {
    const auto slash = fileName_.lastIndexOf(u'\\');
    folder = fileName_.left(slash).Wide();
    const std::wstring last = fileName_.mid(slash + 1).Wide();
    std::copy(last.begin(), last.end(), name.begin());
  }
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // A name that does not exist may be typed; the program says what is wrong with it.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  ReleaseCapture();
  // The dialog's library and the many it brings with it are loaded when first asked for, not at
  // every start of the program.
  using TGetOpenFileName = BOOL(WINAPI*)(OPENFILENAMEW*);
  static const auto getOpenFileName = reinterpret_cast<TGetOpenFileName>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"comdlg32.dll"), "GetOpenFileNameW")));
  if (!getOpenFileName || !getOpenFileName(&dialog)) return false;
  fileName_ = TString(name.data());
  return true;
}
