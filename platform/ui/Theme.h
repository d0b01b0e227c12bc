#pragma once
// The skin every window gets, and the drawing context a dialog takes over while it is open.
//
// LdBckImage loads the texture (TexDir/optBckImage) and its colour file (the texture's name plus
// ".txt": BACKCOLOR, FORECOLOR, GREYCOLOR as hexadecimal 0xBBGGRR, METHOD 0 tile, 1 crop and
// stretch, 2 stretch). IniForm paints the texture on a form, makes it the form's background
// picture, samples the theme's base colour from it, and sets every control's font, colours and
// caption (from the text id in its tag); controls tagged "+" join the hover list. The label of the
// same index beside a check box (eOpt(i) beside cOpt(i)) becomes the box's buddy, so that it shows
// its hot key while optShwHKeys is on (Label::SetBuddy).

#include "foundation/Folders.h"
#include "foundation/Rect.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace tf {

class Control;
class Form;
class PictureBox;

// Theme colours of the colour file, -1 when not given; the texture method; and the average colour
// of the painted background (set by every IniForm).
inline int32_t ThemeBack = -1, ThemeFore = -1, ThemeGrey = -1;
inline int16_t ThemeMethod = 0;
inline int32_t ThemeBase = 0;
// The loaded texture (null when none).
inline QImage BckImage;

// The drawing context: the form on which focus rectangles are drawn and from which the background
// is sampled (the main window, or the open dialog), the picture used instead while there is no such
// form, and the control framed by the focus rectangle.
inline QPointer<Form> CurForm;
inline QPointer<PictureBox> FocusPic;
inline QPointer<Control> FocusCtl;
// The painter's row values that a dialog overrides (set for the main window by its layout): the
// list size class, row height (twips), swatch column width (twips), rows painted, row height in
// pixels and the width of a blank (twips).
inline int16_t FontState = 1;
inline float RowH = 195;
inline int16_t SwatchW = 441;
inline int16_t VisRows = 21;
inline int16_t RowPx = 13;
inline int16_t SpaceW = 30;

// The windows of the controls whose tag held "+": the focus follows the mouse over them. Every
// IniForm appends; windows that no longer exist are dropped (HoverCount is the list's size).
inline std::vector<QPointer<QWidget>> HoverHwnds;

// Starts reading the texture `file` on a thread of its own while the main window is being built;
// LdBckImage takes the picture from there when it loads that file. Start-up calls it once, with
// the texture a new user has.
void PrepareTexture(const fs::path& file);
// Loads the texture and its colour file. A texture that cannot be loaded empties optBckImage.
// A colour given in the colour file turns optInColour on.
void LdBckImage();
// Skins the form (see above). Steps a control does not support are skipped.
void IniForm(Form& form);

// ThemeBack; else ThemeBase when optInColour; else the system window colour.
int32_t GetBackClr();
// ThemeFore; else the contrast colour of ThemeBase when optInColour; else the system text colour.
int32_t GetForeClr();
// The colour of a caption drawn straight on the window's background: GetForeClr, unless that is the
// desktop's own text colour and does not reach CaptionContrast on the texture (a dark desktop
// theme's light text over a light texture): then the texture's contrast colour.
inline constexpr double CaptionContrast = 4.5;
int32_t GetCaptionClr();
// ThemeGrey, else the system grey text colour; darkened or lightened as far as needed to keep the
// contrast GreyContrast (foundation/Colour.h) on the window's background (the texture's average
// colour, else the button face).
int32_t GetGreyClr();
// The average of the top-left 8 x 8 pixels of CurForm's drawing, each pixel halving the weight of
// those before it; 0 when there is no CurForm.
int32_t GetBckAvgClr();

// Entering: keeps one copy of the drawing context and the painter's row values and sets them for
// the dialog. Leaving: restores that copy (a second entering overwrites it: one level, no stack).
void SetCurForm(Form* form, bool entering);

// Back to the start-up state, for tests.
void ResetTheme();

} // namespace tf
