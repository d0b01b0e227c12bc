#include "exchange/Web.h"

#include "foundation/Colour.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"
#include "library/FileFormats.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Theme.h"

namespace tf {

namespace {

// Text of a file shown in a label, which would read "&" as a hot-key mark.
std::string shownAsIs(std::string_view text) {
    return ReplStr("&", "&&", text);
}

bool* webOption(int index) {
    switch (index) {
    case 1:
        return &optWebAddDB;
    case 2:
        return &optWebStock;
    case 3:
        return &optWebTextr;
    default:
        return nullptr;
    }
}

} // namespace

Web::Web() : Form("Web", 7710, 4590) {
    // No control box: the dialog is left by its buttons (Esc and closing count as Quit).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setPointSizeF(9.75);
    setFont(f);

    Label& name = eLgd.Load(0, Design{.Left = 0, .Top = 120, .Width = 7800, .Height = 240});
    name.SetAlignment(2);
    name.SetFontBold(true);
    Label& hint = eLgd.Load(1, Design{.Left = 0, .Top = 900, .Width = 7800, .Height = 195});
    hint.SetAlignment(2);
    hint.SetFontSize(8.25f);
    for (int i = 2; i <= 3; ++i) {
        Label& link = eLgd.Load(i, Design{.Left = 0, .Top = i == 2 ? 1350.0f : 1950.0f, .Width = 600, .Height = 240});
        link.SetAutoSize(true);
        link.SetFontUnderline(true);
    }
    CommandButton& page = cBtn.Load(1, Design{.Left = 0,
                                              .Top = 2520,
                                              .Width = 3300,
                                              .Height = 330,
                                              .Caption = "&Display palette as web page",
                                              .Tag = "3004"});
    page.SetFontSize(8.25f);
    struct OptLine {
        int index;
        float top;
        std::string_view caption, tag;
    };
    for (const OptLine& o : {OptLine{1, 3000, "&Add page to database", "3005"}, OptLine{2, 3300, "&Add stock", "3006"},
                             OptLine{3, 3600, "&Realistic rendering", "3007"}}) {
        cOpt.Load(o.index, Design{.Left = 0, .Top = o.top, .Width = 195, .Height = 195});
        Label& lbl = eOpt.Load(
            o.index,
            Design{.Left = 270, .Top = o.top, .Width = 3000, .Height = 195, .Caption = o.caption, .Tag = o.tag});
        lbl.SetAutoSize(true);
    }
    CommandButton& quit =
        cBtn.Load(0, Design{.Left = 0, .Top = 4020, .Width = 900, .Height = 330, .Caption = "&Quit", .Tag = "0002"});
    quit.SetFontSize(8.25f);
    SetQuitButton(&quit);
    connectEvents();
}

void Web::connectEvents() {
    cBtn.Connect(&Control::Click, this, &Web::cBtn_Click);
    cOpt.Connect(&Control::Click, this, &Web::cOpt_Click);
    eLgd.Connect(&Control::Click, this, &Web::eLgd_Click);
    eOpt.Connect(&Control::Click, this, &Web::eOpt_Click);
    cOpt.Connect(&Control::GotFocus, this, &Web::cOpt_GotFocus);
    cOpt.Connect(&Control::LostFocus, this, &Web::cOpt_LostFocus);
}

void Web::Form_Load() {
    // The designs place the Quit button lower than a window of the design's outer size shows on
    // every desktop: the window grows until the button has its margin below it.
    const float need = cBtn(0).Top() + cBtn(0).Height() + 210;
    if (ScaleHeight() < need) SetHeight(Height() + need - ScaleHeight());
    IniForm(*this);
    // A white band across the top, part of the background from now on.
    LineBox(0, 0, ScaleWidth(), 480, ClrWhite, true);
    ImageToPicture();

    SetCaption(GetText(0x3001));
    SetCurForm(this, true);
    const float w = GetClientW(*this, true);

    // The centred labels span the client area, not the design's wider one: a long palette name
    // is then cut at its end, inside the window.
    for (int i = 0; i <= 1; ++i) eLgd(i).SetWidth(ScaleWidth());
    eLgd(0).SetForeColor(0);
    eLgd(0).SetCaption(shownAsIs(WebPalName));

    m_addr = {BrowserAddress(WebAddr1), BrowserAddress(WebAddr2)};
    eLgd(1).SetCaption(GetText(m_addr[0].empty() && m_addr[1].empty() ? 0x3003 : 0x3002));
    for (int i = 0; i < 2; ++i) {
        Label& link = eLgd(2 + i);
        const bool offered = !m_addr[size_t(i)].empty();
        link.SetCaption(shownAsIs(m_addr[size_t(i)]));
        link.SetEnabled(offered);
        link.SetMousePointer(offered ? vbPointingHand : vbDefault);
        link.SetLeft((w - link.Width()) / 2);
    }

    const float l = (w - 3300) / 2;
    cBtn(1).SetLeft(l);
    for (int i = 1; i <= 3; ++i) {
        cOpt(i).SetLeft(l);
        eOpt(i).SetLeft(l + 270);
    }
    cBtn(0).SetLeft((w - 900) / 2);

    EvtBusy = true;
    for (int i = 1; i <= 3; ++i) cOpt(i).SetValue(*webOption(i) ? 1 : 0);
    EvtBusy = false;
    DlgResult = 0;
}

void Web::Form_Activate() {
    PlaySnd(2, true);
    MvMouseTo(cBtn(0));
}

void Web::cOpt_Click(int Index) {
    if (EvtBusy) return;
    PlaySnd(1, false);
    if (bool* opt = webOption(Index)) *opt = cOpt(Index).Value() == 1;
}

void Web::eOpt_Click(int Index) {
    ToggleByLabel(eOpt(Index), cOpt(Index));
}

void Web::cOpt_GotFocus(int Index) {
    DrawCtlFocus(eOpt(Index));
}

void Web::cOpt_LostFocus(int /*Index*/) {
    ClrCtlFocus();
}

void Web::eLgd_Click(int Index) {
    if (Index < 2 || m_addr[size_t(Index - 2)].empty()) return;
    WebLink = m_addr[size_t(Index - 2)];
    DlgResult = -1;
    cBtn_Click(0);
}

void Web::cBtn_Click(int Index) {
    PlaySnd(1, false);
    if (Index == 1)
        DlgResult = cOpt(1).Value() == 1 ? 3 : 2;
    else if (DlgResult != 0)
        DlgResult = 1;
    SetCurForm(this, false);
    DlgClosed = true;
    Hide();
}

} // namespace tf
