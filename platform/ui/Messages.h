#pragma once
// How the program talks to the user: questions (AskQst) and one-button messages (ShwMsg) of a kind
// each, shown in form Question; the two interface sounds (PlaySnd); the help file of the current
// language (GetHelpFile, opened by F1); and web pages opened in the default browser
// (OpenInBrowser).
//
// Texts come from the language file by the kind's text id (questions 0x1102 + kind, messages
// 0x1200 + kind, with the exceptions of the kinds' tables). Tests preset the answer through
// QstPromptHook instead of showing the box.

#include "foundation/FileFault.h"
#include "foundation/FileStamp.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tf {

// Question kinds of leaving an editor with changes unsaved (%1 the palette or map, or the palette
// of the stock list); Yes leaves without saving.
inline constexpr int QstLeaveUnsaved = 24, QstLeaveUnsavedStock = 25;

// The text the box shows (every "&" as it stands) and whether it is a one-button message.
inline std::string QstText;
inline bool QstMsgMode = false;
// Whether closing the question without a button answers Yes: only where Yes is the answer that
// loses nothing (kinds 8 and 19, going back to changes that could not be saved).
inline bool QstEscYes = false;
// Whether No is the default answer (the button that has the focus and the pointer, and the answer
// of Esc and the close button): for the questions whose Yes deletes, replaces or turns into
// something else what the user made (kinds 1, 2, 14 to 18, 20 and 21), and for leaving an editor
// without saving.
inline bool QstDefNo = false;

// The update on offer, filled by the update check before question kind 0 (the offer) and message
// kind 27 (the download failed).
struct UpdateOffer {
    std::string Ver;    // the offered version
    std::string Setup;  // the setup file's name
    std::string NoteEn; // release notes, English and French
    std::string NoteFr;
};
inline UpdateOffer QstUpd;

// When set, AskQst and ShwMsg give it the text and the mode instead of showing the box; its result
// becomes DlgResult (-1 Yes or the single button, 0 No) and DlgClosed is set, as the box does.
inline std::function<int16_t(const std::string& text, bool msgMode)> QstPromptHook;

// Shows the yes/no question of that kind, `text` and `text2` standing for its %1 and %2; true (-1)
// for Yes. Closing the box without a button (Esc, the window's close button) answers No, but for
// the kinds of QstEscYes. Enter answers Yes, but for the kinds of QstDefNo.
int16_t AskQst(int kind, std::string_view text = {}, std::string_view text2 = {});
// Shows the one-button message of that kind; kind 0 shows the text as it stands.
void ShwMsg(int kind, std::string_view text = {});
// The texts they show, as the box shows them: an "&" is shown as it stands.
std::string QuestionText(int kind, std::string_view text = {}, std::string_view text2 = {});
std::string MessageText(int kind, std::string_view text = {});
// The message of a failed write or removal of `file` (as the user reads it): message `kind` with its
// own advice when the system gave no reason, else text `reasonId` with %1 = file and %2 = the
// reason's sentence (FaultText).
std::string FaultMessage(int kind, int reasonId, std::string_view file, FileFault why);

// "Tessoraine Floss version 1.14.00".
std::string ProductLine();
// The other programs of the export formats (1..13, with the folder their files go in, "" when
// none) and of the import formats (1..18); "" outside the range.
std::string_view ExpProgName(int mode);
std::string_view ExpProgFolder(int mode);
std::string_view ImpProgName(int mode);

// Plays sound `number` of SndDir when sounds are on, the main window's first activation is done and
// SndMute is not set; clears SndMute in every case. Never blocks; a missing file plays nothing.
void PlaySnd(int number, bool async);
// Loads the interface's sounds ahead of their first use.
void PreloadSounds();

// HlpDir/TessoraineFloss-<language code>.html, else the English one, else empty.
std::filesystem::path GetHelpFile();
// The help file F1 opens; empty while the question box is open.
inline std::filesystem::path AppHelpFile;
// The section of the help page that a window's help topic (Form::HelpContextID) opens: one section
// per window, shared by the topics of its programs or formats; "" for a topic without one.
std::string_view HelpSection(int helpId);
// Opens AppHelpFile in the browser when there is one, at the section of `helpId`, else at its top.
void OpenHelp(int helpId = 0);

// Opens a web address in the default browser. Only http and https addresses (an address without
// a scheme is taken as http) and the program's own local pages (.htm or .html files inside its
// data, temporary, web site or help folders, optionally followed by "#" and a section name) are
// opened; anything else, such as a file: or javascript: address from a palette file, is refused.
// True when the desktop took it. When the desktop could not open an address it would take, the
// user is told so (ShwNoBrowser), unless `tell` is false.
bool OpenInBrowser(std::string_view address, bool tell = true);
// The message that no web browser could be opened, naming what to open by hand: the file of a
// page (kind 54 for a page of TmpDir, which is kept only while the program runs; else kind 53) or
// the web address (kind 53). Nothing for an address OpenInBrowser refuses.
void ShwNoBrowser(std::string_view address);
// True for an address OpenInBrowser would open (the same check, without opening it).
bool isWebAddress(std::string_view address);
// The address OpenInBrowser would open, as the user reads it: trimmed, and a web address given
// without a scheme after "http://"; "" for an address it refuses.
std::string BrowserAddress(std::string_view address);

// Whether a write may go to `file`: true when nothing stands there; else question kind 14 names the
// file, and its default answer, No, means that nothing is to be written (the question says so).
// Every write that replaces a file the user did not choose (an export, a copy) asks here first.
bool mayReplace(const std::filesystem::path& file);
// The question kind for a file that is no longer as a window found it (`was`, its stamp then):
// 20 when it was removed since, 21 when it was made where there was none, else 15 (rewritten).
int ChangedOutsideKind(const FileStamp& was, const std::filesystem::path& file);

// Opens one of the user's files (the name exceptions, an exported stock list) with the program the
// desktop opens its kind with. True when the desktop took it; else message kind 68 names the file,
// for the user to open it by hand.
bool openFile(const std::filesystem::path& file);

} // namespace tf
