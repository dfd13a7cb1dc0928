// Unit UTrovik1: the main window TForm1, its handlers, and the state the whole program shares:
// the two record files (in the conversion core), the browser's block number and its flag.
#pragma once

#include <cstdint>
#include <string>

#include "controls/deftedit.h"
#include "conversion/block_transfer.h"
#include "conversion/conversion_report.h"
#include "conversion/conversion_run.h"
#include "platform/ui/button.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/memo.h"
#include "platform/ui/open_dialog.h"
#include "platform/ui/updown.h"

// The window reads its fields and calls the conversion core with the names; the core reports back
// through TConversionReport, which the window is.
class TForm1 : public TForm, public TConversionReport {
 public:
  explicit TForm1(TComponent* AOwner = nullptr);
  ~TForm1() override;

  TDeftEdit* DeftEdit1;
  TLabel* Label1;
  TButton* Button1;
  TMemo* Memo1;
  TUpDown* UpDown1;
  TLabel* Label4;
  TButton* Button2;
  TLabel* Label5;
  TButton* Button3;
  TOpenDialog* OpenDialog1;
  TLabel* Label2;
  TDeftEdit* DeftEdit2;
  TMemo* Memo2;

  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void UpDown1Click(TObject* Sender, TUDBtnType Button);
  void Button3Click(TObject* Sender);
  void DeftEdit2Exit(TObject* Sender);
  void FormCreate(TObject* Sender);

  // Puts the file `name` (made absolute) into DeftEdit1 as the file picker puts a picked file:
  // the program's start does so with a file named on its command line.
  void SetSourceFile(const TString& name);

  // Appends the heading "B=" and CurrentBlock, then the block's eight rows, to Memo1.
  void DumpBlock(TBlock Data);

  // The report: Memo1 is the log, Label4 the status, Button2 Browse, UpDown1 the stepper.
  void AppendLogLine(const std::string& line) override;
  void SetStatusText(const std::string& text) override;
  void SetBrowseEnabled(bool enabled) override;
  void SetStepperEnabled(bool enabled) override;
  void ShowMessage(const std::string& text) override;

 private:
  // The name Browse and START open for the source: the file picked with Select.... (or named on
  // the command line) for as long as DeftEdit1 still shows it as it was put there, else
  // DeftEdit1's text. The upper
  // case the field shows need not lead back to the picked file where names differ only in case.
  std::string SourceFileName() const;

  // The file last picked (or named on the command line) as its name is spelled, and DeftEdit1's
  // text just after it was put there; both empty until then.
  TString picked_;
  TString pickedShown_;
};

extern TForm1* Form1;
// The block the browser shows, 0 to 279.
extern std::uint16_t CurrentBlock;
// Set once Browse has opened the source; the window's close then closes it.
extern bool BrowseOpen;

extern const char* const SameDestinationMessage;
// The last line of the question START asks before converting a source it would scramble.
extern const char* const ConvertAnywayText;

// What START asks before converting a source it would scramble: the question in a user's words
// (what the file is and what converting it would do, then ConvertAnywayText), and as its details
// the evidence the order reader found, as trovik-cli info gives it, for whoever asks to see it.
struct TConvertAnywayQuestion {
  std::string text;
  std::string details;
};
// The question for the file named source; its text is empty for a source that converts as it
// stands (DOS order, or nothing the image readers recognise) or cannot be read, which the run
// reports itself.
TConvertAnywayQuestion ConvertAnywayQuestion(const std::string& source);
// The lines of the help text, after its background paragraph and an empty line.
extern const char* const HelpLines[11];
