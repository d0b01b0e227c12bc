#pragma once
// The user's preferences and the main window's remembered choices, and the options file that keeps
// them between runs (CfgFile: one "key=value" item a line, CR LF, cp1252).
//
// Start-up sets the defaults (ResetOptions, then the default window rectangle), reads the file once
// (RdCfg) and quit writes it once (WrCfg). Several copies of the program may run at once: what a
// copy writes at quit is the options it changed during its run over the file as it stands then. A missing or partial
// file leaves the defaults of the missing keys; a malformed value gives 0 for numbers (then held to the key's range),
// false for flags and the text as it stands. Keys are case-sensitive, and a comma ends an item, so no value can hold a
// comma.

#include "foundation/FileFault.h"
#include "foundation/Rect.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tf {

inline bool optAutoChk = false; // check for updates at activation
// Base name of the language file, and file name of the window texture in TexDir ("" for none). Both
// are bare file names: RdCfg replaces anything with a folder part by the default.
inline std::string optLanguage = "English";
inline constexpr const char* DefaultBckImage = "_Default.jpg";
inline std::string optBckImage = DefaultBckImage;
inline bool optInColour = false;
inline bool optCtlFocus = true;
inline bool optShwHKeys = false;
inline int16_t optFontSize = 1; // 0 automatic, 1..3
inline bool optHelpHlp = false;
inline bool optPlaySnds = true;
inline std::string optNoConvTo; // palette codes joined by ";"
inline std::string optNoSuggIn; // palette codes joined by ";"
inline bool optAnimBall = false;
inline bool optRealView = false;
inline float optRealCstr = 0.5f; // 0..1 in tenths
inline int16_t optRealIcon = 0;  // 0..11
inline int16_t optWriteLog = 0;  // 0 off, 1 every consulted entry, 2 the equivalents clicked
inline bool optAllBrand = true;
inline bool optShowMapM = true;
inline bool optCplAbbrv = false;
inline int16_t optSortRefs = 0; // 0..7
inline bool optCrossMap = false;
inline bool optRevrsMap = false;
inline bool optSugEquiv = false;
inline std::string optCPalette;
inline std::string optCMapping;
inline bool optWebAddDB = false;
inline bool optWebStock = false;
inline bool optWebTextr = false;
inline bool optSimpleEd = false;
inline bool optCsvComma = false;
inline bool optFriendly = true;
inline int16_t optPalRange = 0; // 0 all, n > 0 palettes of type n - 1
inline bool optMaximize = false;
// The main window's rectangle when not maximised, in twips. Start-up computes the default from the
// work area and the design size before RdCfg.
inline int32_t optWinLeft = 0, optWinTop = 0, optWinWidth = 0, optWinHeight = 0;

// Every option back to the default above, the window rectangle to 0 (start-up computes its own),
// and nothing noted of a reading.
void ResetOptions();

// "YES" or "NO".
std::string YesNo(bool flag);

// What a saved window rectangle is held to: the work area, the screen and the design size of the
// main window, all in twips.
struct WindowLimits {
    RECT WorkArea;
    int32_t ScreenW = 0, ScreenH = 0;
    int32_t DsgnW = 0, DsgnH = 0;
};

// The largest options file: its 42 lines, each a key of 8 characters, "=", a quoted file name of 255
// bytes (the longest value but for the two lists of codes) and CR LF, and the two lists of excluded
// palettes, each able to name every one of 32767 palettes by three characters and ";".
inline constexpr uint64_t CfgFileMax = 42 * (8 + 1 + 2 + 255 + 2) + 2 * 32767 * 4;

// Reads CfgFile when it can be read and is no larger than CfgFileMax; otherwise does nothing.
// Unknown keys are ignored and a key given twice keeps its last value.
void RdCfg(const WindowLimits& limits);
// Applies a WindowSz value ("left;top;width;height", quotes ignored; with fewer parts the first
// gives the left, the last the height, and the missing ones keep their values), then holds the
// size to design size..screen size and the position inside the work area. A window larger than
// the work area starts at its left or top edge.
void ReadWindowSz(std::string_view value, const WindowLimits& limits);

// The main window as it stands at quit; WrCfg records it in place of optMaximize and optWin*.
struct WinPlacement {
    bool Maximised = false;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// The file's text: 42 CR LF lines, 41 when the window is maximised (no WindowSz).
std::string FormatCfg(const WinPlacement& win);
// Replaces CfgFile atomically with FormatCfg, after every option that still holds what RdCfg left
// in it has taken the value the file holds now (another copy may have changed it meanwhile); the
// window's state is always this copy's. False, and the old file untouched, when the write fails
// (`why`, when given, then holds the system's reason).
bool WrCfg(const WinPlacement& win, FileFault* why = nullptr);

} // namespace tf
