// What the application object is the same for on every toolkit: the forms it creates, the first
// one the main form, and errors that escape a handler shown in the error box.
#include "platform/ui/application.h"

#include "platform/ui/dispatch.h"
#include "platform/ui/message_box.h"

namespace {

// An escaped exception's message, or a fixed text for anything else thrown.
void ShowEscapedError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    ShowErrorBox(TString::fromUtf8(e.what()));
  } catch (...) {
    ShowErrorBox(TString::fromUtf8("Unknown error"));
  }
}

}  // namespace

void TApplication::Initialize() { SetErrorHandler(ShowEscapedError); }

void TApplication::AddForm(TForm* form) {
  if (!mainForm_) mainForm_ = form;
  form->DoCreate();
}
