// The main window: its layout, start and close, the file picker, the destination check, the
// conversion run behind START and the raw block browser behind Browse and the stepper.
#include "window/UTrovik1.h"

#include "format/block_text.h"
#include "platform/files/record_file.h"
#include "platform/ui/message_box.h"
#include "volume/dos_source.h"

// Stays null until code elsewhere assigns it, since the constructor does not set it. The
// destructor puts it back to null.
TForm1* Form1 = nullptr;
std::uint16_t CurrentBlock = 0;
bool BrowseOpen = false;

const char* const SameDestinationMessage = "The destination is the same as the source file";
const char* const ConvertAnywayText = "Convert anyway?";

// The length 11 is fixed here and again in the header's extern declaration, so adding a line means
// changing both. With fewer than 11 strings the remaining entries would be null pointers, and
// HelpText would pass them on to fromUtf8.
const char* const HelpLines[11] = {
    "This program converts a standard Apple Pascal 280 block disk image ",
    "(.DSK) to a .VOL file - later versions of the p-system can read the disk.",
    "",
    "Once converted, your destination file (if named .VOL) can be mounted ",
    "by the DOS (and Unix) hosted p-system",
    "",
    "1 Select disc image to read (convert)  (Mine are in c:\\IISOURCE\\)",
    "",
    "2 Enter image to write to (destination: different from 1.)",
    "",
    "3. Click START button.",
};

namespace {

const char* const kBackground =
    "Trovik reads an Apple Pascal floppy image whose sectors are stored in DOS 3.3 order and "
    "writes the same 280 blocks in plain block order. The image itself is only ever read. After a "
    "conversion, Browse shows the blocks of the image one at a time as text.";

// Joins the background paragraph, an empty line and HelpLines into the single string that Memo2
// shows. Each help line gets its own line break, the last one included.
TString HelpText() {
  TString text = TString::fromUtf8(kBackground) + TString::fromUtf8("\n\n");
  for (const char* line : HelpLines) text += TString::fromUtf8(line) + u'\n';
  return text;
}

// Creates one control of type T with the form as both constructor argument and parent. The caller
// keeps the returned pointer in a form member; the form's destructor does not delete it.
template <typename T>
T* Place(TForm1* form, const char* name, int left, int top, int width, int height) {
  auto* control = new T(form);
  control->SetName(TString::fromUtf8(name));
  control->SetParent(form);
  control->SetBounds(left, top, width, height);
  return control;
}

TLabel* PlaceLabel(TForm1* form, const char* name, int left, int top, int width, int height, const char* caption) {
  auto* label = Place<TLabel>(form, name, left, top, width, height);
  label->SetCaption(TString::fromUtf8(caption));
  return label;
}

TButton* PlaceButton(TForm1* form, const char* name, int left, int top, int width, int height, const char* caption) {
  auto* button = Place<TButton>(form, name, left, top, width, height);
  button->SetCaption(TString::fromUtf8(caption));
  return button;
}

// Used for both file name fields. Since both are set to upper case, comparing their texts
// elsewhere is not upset by the case in which a name was typed.
TDeftEdit* PlaceField(TForm1* form, const char* name, int left, int top, int width, int height, const char* text) {
  auto* field = Place<TDeftEdit>(form, name, left, top, width, height);
  field->SetCharCase(ecUpperCase);
  field->SetExitOnReturn(true);
  field->SetMode(TMode::All);
  field->SetText(TString::fromUtf8(text));
  return field;
}

}  // namespace

// Builds the window in code: controls first, then tab order and hints, then the handlers, and the
// conversion report last. A control has to exist before any later line uses its pointer.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  SetName(TString::fromUtf8("Form1"));
  SetCaption(TString::fromUtf8("Trovik"));
  // A 918 by 592 window at 247,114, whose standard frame leaves this client area.
  SetBounds(247, 114, 902, 554);
  SetFont({TString::fromUtf8("MS Sans Serif"), 11});
  SetColor(clBtnFace);

  // The controls in the order the layout creates them.
  Label1 = PlaceLabel(this, "Label1", 8, 16, 133, 13, "Original floppy image to read");
  Label4 = PlaceLabel(this, "Label4", 8, 128, 32, 13, "Label4");
  Label5 = PlaceLabel(this, "Label5", 600, 504, 32, 13, "Label5");
  Label2 = PlaceLabel(this, "Label2", 8, 48, 110, 13, "Name of destination file");
  DeftEdit1 = PlaceField(this, "DeftEdit1", 152, 16, 281, 21, "C:\\APPLE EMULATORS\\APPLE DISKS\\SCRATCH.DSK");
  Button1 = PlaceButton(this, "Button1", 8, 80, 393, 41,
                        "START: Convert 280 block Apple disk image to .VOL file. Write to destination file");
  Memo1 = Place<TMemo>(this, "Memo1", 440, 56, 457, 441);
  Memo1->SetFont({TString::fromUtf8("Lucida Console"), 12, TFontPitch::Fixed});
  // Without wrapping, each row of a block dump stays on one line, and the fixed-pitch font above
  // keeps the columns of successive rows aligned.
  Memo1->SetWordWrap(false);
  Memo1->SetText(TString::fromUtf8("Memo1"));
  UpDown1 = Place<TUpDown>(this, "UpDown1", 656, 512, 89, 33);
  UpDown1->SetOrientation(udHorizontal);
  UpDown1->SetMin(0);
  UpDown1->SetMax(2000);
  UpDown1->SetPosition(0);
  UpDown1->SetIncrement(1);
  UpDown1->SetWrap(false);
  // The stepper's handler reads a block without opening the source itself, so the stepper stays
  // disabled until Button2Click or the conversion report enables it.
  UpDown1->SetEnabled(false);
  Button2 = PlaceButton(this, "Button2", 440, 504, 153, 49, "Browse raw sector data");
  // Browse starts disabled, and within this window only SetBrowseEnabled, called through the
  // conversion report, turns it on.
  Button2->SetEnabled(false);
  Button3 = PlaceButton(this, "Button3", 440, 16, 57, 21, "Select....");
  DeftEdit2 = PlaceField(this, "DeftEdit2", 152, 48, 281, 21, "C:\\IISOURCE\\TEMP.VOL");
  Memo2 = Place<TMemo>(this, "Memo2", 8, 152, 425, 385);
  Memo2->SetFont({TString::fromUtf8("MS Sans Serif"), 13});
  Memo2->SetWordWrap(true);
  Memo2->SetText(HelpText());
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName(TString::fromUtf8("OpenDialog1"));

  // Tab order and tooltips of the controls that take the focus.
  DeftEdit1->SetTabOrder(0);
  DeftEdit2->SetTabOrder(1);
  Button1->SetTabOrder(2);
  Memo1->SetTabOrder(3);
  UpDown1->SetTabOrder(4);
  Button2->SetTabOrder(5);
  Button3->SetTabOrder(6);
  Memo2->SetTabOrder(7);
  // The stepper has a place in the tab order, but the Tab key passes over it.
  UpDown1->SetTabStop(false);
  DeftEdit1->SetHint(TString::fromUtf8("The name of the raw disk image file"));
  DeftEdit2->SetHint(TString::fromUtf8("the name of the file to create"));
  Button1->SetHint(TString::fromUtf8("Generate the new/destination file"));
  Button3->SetHint(TString::fromUtf8("navigate to your file"));

  DeftEdit2->OnExit = [this](TObject* Sender) { DeftEdit2Exit(Sender); };
  Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
  Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
  Button3->OnClick = [this](TObject* Sender) { Button3Click(Sender); };
  UpDown1->OnClick = [this](TObject* Sender, TUDBtnType Button) { UpDown1Click(Sender, Button); };
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };

  SetActiveControl(DeftEdit1);
  // Registered last because the report methods use Memo1, Label4, Button2 and UpDown1 without
  // checking them for null.
  SetConversionReport(this);
}

TForm1::~TForm1() {
  // Withdraws the pointer registered by the constructor, so the conversion core is not left
  // holding a destroyed form.
  SetConversionReport(nullptr);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(TObject*) {
  BrowseOpen = false;
  CurrentBlock = 0;
}

void TForm1::Button1Click(TObject*) {
  const std::string source = SourceFileName();
  // The run refuses a destination that reads as the source does. When the source stands for a
  // picked file, such a destination is handed over as that same name, so the refusal holds.
  const std::string destination = DeftEdit2->Text() == DeftEdit1->Text() ? source : DeftEdit2->Text().toStdString();
  // A failed check ends the click here, before the source is judged or the conversion starts. The
  // form passes itself as the report for both the check and the run.
  if (!PassesNameCheck(source, destination, *this)) return;
  // A source the conversion would scramble is converted only when the user says so; No leaves
  // both files, the log and the buttons as they were.
  if (const TConvertAnywayQuestion question = ConvertAnywayQuestion(source);
      !question.text.empty() &&
      !AskYesNo(TString::fromStdString(question.text), TString::fromStdString(question.details)))
    return;
  ConvertImage(source, destination, *this);
}

TConvertAnywayQuestion ConvertAnywayQuestion(const std::string& source) {
  // A source that cannot be read is no question: the run opens it next and reports why.
  std::vector<std::uint8_t> bytes;
  if (platform::ReadFileStart(source, volume::RawJudgingBytes, bytes) != 0) return {};
  // The first read is enough for a raw image. Only when it came back full and starts as a 2IMG
  // file is the file read again, to the length needed to judge that format.
  if (bytes.size() == volume::RawJudgingBytes && volume::StartsAsTwoImg(bytes) &&
      platform::ReadFileStart(source, volume::TwoImgJudgingBytes, bytes) != 0)
    return {};
  const volume::DosSourceJudgement judged = volume::JudgeDosSource(bytes);
  std::string found;
  switch (judged.finding) {
    // This has to return at once: the final line always adds ConvertAnywayText, and the caller
    // takes any text that is not empty as a question to ask.
    case volume::DosSourceFinding::Convertible: return {};
    case volume::DosSourceFinding::BlockOrderFloppy:
      found =
          "This image is a p-System disk already in block order. Converting it would shuffle its sectors "
          "and scramble the volume.";
      break;
    case volume::DosSourceFinding::OtherSizeVolume:
      // The size is given in blocks: a volume of 819200 bytes at 512 bytes a block reads as 1600
      // blocks. Being larger than a floppy, it gets the wording about its first 280 blocks; a
      // smaller volume gets "the volume."
      found = "This image is a p-System volume of " + std::to_string(judged.bytes / volume::BlockBytes) +
              " blocks in block order, not a 140 KB DOS-order disk. Converting it would scramble " +
              (judged.bytes > volume::FloppyBytes ? "its first 280 blocks." : "the volume.");
      break;
    case volume::DosSourceFinding::TwoImg:
      found =
          "This image is a 2IMG file, not a raw DOS-order disk. Converting it would take its 64-byte header "
          "for disk data and scramble the volume.";
      break;
  }
  return {found + "\n\n" + ConvertAnywayText, judged.evidence};
}

void TForm1::Button2Click(TObject*) {
  // Opening closes what the variable held open before, so Browse can be pressed again.
  const std::string name = SourceFileName();
  SourceFile.OpenForReading(name);
  BrowseOpen = true;
  TBlock block{};
  // CurrentBlock is not reset here, so pressing Browse again after stepping to block 5 shows block
  // 5 of the newly opened file.
  ReadBlock(CurrentBlock, block);
  DumpBlock(block);
  UpDown1->SetEnabled(true);
}

void TForm1::UpDown1Click(TObject*, TUDBtnType Button) {
  if (Button == btPrev) {
    // CurrentBlock is unsigned, so stepping down from 0 would wrap to 65535. At either end the
    // number stays put and the same block is shown again.
    if (CurrentBlock > 0) --CurrentBlock;
  } else if (CurrentBlock != BlockCount - 1) {
    ++CurrentBlock;
  }
  // The shown number comes from CurrentBlock; the stepper's own position is never read.
  Label5->SetCaption(TString::fromUtf8("BLOCK = ") + TString::number(CurrentBlock));
  TBlock block{};
  ReadBlock(CurrentBlock, block);
  DumpBlock(block);
}

// The heading takes its number from CurrentBlock, not from Data, so callers must pass the block
// they have just read at that number.
void TForm1::DumpBlock(TBlock Data) {
  Memo1->AppendLine(TString::fromUtf8("B=") + TString::number(CurrentBlock));
  for (const std::string& row : BlockTextRowsOf(Data))
    Memo1->AppendLine(TString::fromLatin1(row.data(), static_cast<std::ptrdiff_t>(row.size())));
}

void TForm1::Button3Click(TObject*) {
  if (!OpenDialog1->Execute()) return;
  SetSourceFile(OpenDialog1->FileName());
}

void TForm1::SetSourceFile(const TString& name) {
  picked_ = ExpandFileName(name);
  DeftEdit1->SetText(picked_);
  // Read back from the field, not copied from picked_, because the field may change the case.
  // Picking c:\disks\Pascal.dsk leaves C:\DISKS\PASCAL.DSK here.
  pickedShown_ = DeftEdit1->Text();
}

void TForm1::DeftEdit2Exit(TObject*) {
  if (DeftEdit2->Text() != DeftEdit1->Text()) return;
  ::ShowMessage(TString::fromUtf8(SameDestinationMessage));
  DeftEdit2->SetText(TString());
  DeftEdit2->SetFocus();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
  if (BrowseOpen && SourceFile.IsOpen()) SourceFile.Close();
}

std::string TForm1::SourceFileName() const {
  const TString shown = DeftEdit1->Text();
  // Any edit to the field makes the texts differ, and the typed name is then used. Putting the
  // shown text back exactly brings the picked spelling back into use.
  if (!pickedShown_.isEmpty() && shown == pickedShown_) return picked_.toStdString();
  return shown.toStdString();
}

void TForm1::SetBrowseEnabled(bool enabled) { Button2->SetEnabled(enabled); }

void TForm1::SetStepperEnabled(bool enabled) { UpDown1->SetEnabled(enabled); }

void TForm1::ShowMessage(const std::string& text) {
  // The success message ends in the destination's name, which is shown whole.
  const std::string converted = ConvertedMessage;
  // The second argument below is the position where the file name starts, or -1 when there is
  // none. It is measured on the converted TString, so it counts that string's characters and not
  // the bytes of the std::string.
  const bool named = text.starts_with(converted);
  ::ShowMessage(TString::fromStdString(text), named ? TString::fromStdString(converted).size() : -1);
}

void TForm1::AppendLogLine(const std::string& line) { Memo1->AppendLine(TString::fromStdString(line)); }

void TForm1::SetStatusText(const std::string& text) { Label4->SetCaption(TString::fromStdString(text)); }
