#include "mainwin/Main.h"

#include "exchange/core/FileNames.h"
#include "exchange/core/ReportPage.h"
#include "foundation/DialogProtocol.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Numbers.h"
#include "foundation/Options.h"
#include "foundation/Product.h"
#include "foundation/TextUtil.h"
#include "foundation/Wait.h"
#include "library/PaletteLoad.h"
#include "mainwin/LayoutRules.h"
#include "mainwin/MainDialogs.h"
#include "mainwin/MainState.h"
#include "mainwin/StartUp.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/WindowHook.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PainterSlots.h"
#include "platform/ui/Theme.h"
#include "settings/TestMenu.h"
#include "settings/Update.h"
#include "settings/core/DownloadLabel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QStyle>
#include <QTimer>

#include <cmath>

namespace tf {

bool IsTestMenuKey(int keyCode, int shift) {
    return keyCode == vbKeyF10 && (shift == vbAltMask || shift == (vbAltMask | vbCtrlMask));
}

Main::Main(std::string cmdLine) : Form("Main", MainDsgnWidth, MainDsgnHeight), m_cmdLine(std::move(cmdLine)) {
    SetSizable(true);
    SetKeyPreview(true);
    // Esc only closes what is open (a menu, a drop-down); Quit, the close button and Ctrl+Q quit.
    SetEscQuits(false);
    createControls();
    connectEvents();
    watchPointer();
    WakePainterHook = [this] { cD0Tim.Wake(); };
}

Main::~Main() {
    WakePainterHook = nullptr;
    cD0Tim.SetEnabled(false);
    SetConverterLists({});
    PalTitles = nullptr;
    Dialogs.MkHtml = nullptr;
    SetListMeasures(nullptr);
    HashLabel = nullptr;
    DnlLabel = nullptr;
    DnlTextId = 0;
}

void Main::createControls() {
    // Captions and the places the layout does not change; everything else is placed by IniDialog.
    struct LabelLine {
        int index;
        float left, top;
        std::string_view tag;
    };
    for (const LabelLine& l :
         {LabelLine{0, 120, 75, "0001"}, LabelLine{1, 4800, 75, "0003"}, LabelLine{2, 4800, 1725, "0007"},
          LabelLine{3, 120, 1725, "0006"}, LabelLine{4, 1800, 5850, "0008"}, LabelLine{5, 700, 1725, ""},
          LabelLine{6, 5600, 1725, ""}}) {
        Label& lbl =
            eD0Lgd.Load(l.index, Design{.Left = l.left, .Top = l.top, .Width = 600, .Height = 195, .Tag = l.tag});
        lbl.SetAutoSize(true);
    }

    // The option boxes and their captions: Show marks and Translate expressions on the left, the
    // four conversion options on the right.
    struct OptLine {
        int index;
        float left, top;
        std::string_view tag;
    };
    for (const OptLine& o :
         {OptLine{0, 4800, 690, "0004"}, OptLine{1, 120, 690, "0005"}, OptLine{2, 120, 930, "0009"},
          OptLine{3, 4800, 1170, "001E"}, OptLine{4, 4800, 930, "000B"}, OptLine{5, 4800, 1410, "0013"}}) {
        cD0Opt.Load(o.index, Design{.Left = o.left, .Top = o.top, .Width = 195, .Height = 195, .Tag = "+"});
        Label& lbl = eD0Opt.Load(
            o.index, Design{.Left = o.left + 270, .Top = o.top, .Width = 1200, .Height = 195, .Tag = o.tag});
        lbl.SetAutoSize(true);
    }

    for (int i = 0; i <= 1; ++i) {
        PictureBox& prv = cD0Prv.Load(
            i, Design{.Left = i == 0 ? 120.0f : 4800.0f, .Top = 1965, .Width = 4500, .Height = 3570, .Tag = "+"});
        prv.SetEnabled(false);
        prv.FillStyle = 0;
        cD0Col.Load(i, Design{.Left = 441, .Top = -30, .Width = 4000, .Height = 3570, .Tag = "+"}, &prv);
    }
    cD0Col(1).SetEnabled(false);

    struct ButtonLine {
        int index;
        float left, top, width;
        std::string_view caption, tag;
    };
    for (const ButtonLine& b :
         {ButtonLine{0, 8400, 5790, 900, "&Quit", "0002+"}, ButtonLine{1, 6000, 5790, 975, "&Options", "000C+"},
          ButtonLine{2, 4305, 300, 315, "?", "+"}, ButtonLine{3, 7050, 5790, 975, "&Information", "000E+"},
          ButtonLine{4, 4950, 5790, 975, "&Maps", "000F+"}, ButtonLine{5, 120, 5790, 375, "+", "+"},
          ButtonLine{6, 3930, 300, 345, "...", "+"}})
        cBtn.Load(b.index, Design{.Left = b.left,
                                  .Top = b.top,
                                  .Width = b.width,
                                  .Height = b.top == 300 ? 315.0f : 345.0f,
                                  .Caption = b.caption,
                                  .Tag = b.tag});
    SetQuitButton(&cBtn(0));

    cD0Toc.SetBorderStyle(0);
    cD0Toc.FillStyle = 0;
    cD0Toc.SetVisible(false);
    for (int i = 0; i <= 2; ++i)
        cD0Flg.Load(i, Design{.Left = 1500 + 180.0f * i, .Top = 105, .Width = 150, .Height = 135});
    cD0Flg(1).SetVisible(false);
    cD0Flg(2).SetVisible(false);

    imUpd.SetBorderStyle(0);
    imUpd.SetVisible(false);
    eD0Upd.SetAutoSize(true);

    // The work pictures are never shown.
    PFlags.SetVisible(false);
    PictureBox& thread = XFerPic.Load(0, Design{.Left = 0, .Top = 0, .Width = 945, .Height = 390});
    thread.SetBorderStyle(0);
    thread.SetVisible(false);

    cD0Frm.SetSorted(true);
    cD0To.SetSorted(true);
    cD0Loc.SetMaxLength(20);

    // The "+" menu.
    struct MenuLine {
        int index;
        std::string_view tag;
    };
    for (const MenuLine& m :
         {MenuLine{0, "7001"},  MenuLine{1, "7002"},  MenuLine{2, "7003"},  MenuLine{3, "7004"},  MenuLine{4, ""},
          MenuLine{5, "7005"},  MenuLine{6, "7006"},  MenuLine{7, "7007"},  MenuLine{8, "7008"},  MenuLine{9, ""},
          MenuLine{10, "700A"}, MenuLine{11, "700B"}, MenuLine{12, "700C"}, MenuLine{13, "700D"}, MenuLine{14, "700E"},
          MenuLine{15, "7010"}, MenuLine{16, ""},     MenuLine{97, "700F"}, MenuLine{98, ""},     MenuLine{99, "7009"}})
        m_mr.Load(m.index, Design{.Caption = m.tag.empty() ? "-" : "", .Tag = m.tag}, &m_more);
    m_mrh.Load(0, Design{.Tag = "7021"}, &m_mr(97));
    m_mrh.Load(1, Design{.Tag = "7022"}, &m_mr(97));
    createExchangeMenus();
    for (int i : {2, 3, 6, 7, 8}) m_mr(i).SetEnabled(false);
    m_mrh(0).SetEnabled(false);
    m_mrh(1).SetEnabled(false);
}

void Main::connectEvents() {
    connect(&cD0Frm, &Control::Click, this, &Main::cD0Frm_Click);
    connect(&cD0To, &Control::Click, this, &Main::cD0To_Click);
    connect(&cD0Srt, &Control::Click, this, &Main::cD0Srt_Click);
    cD0Opt.Connect(&Control::Click, this, &Main::cD0Opt_Click);
    cD0Col.Connect(&Control::Click, this, &Main::cD0Col_Click);
    cBtn.Connect(&Control::Click, this, &Main::cBtn_Click);
    m_mr.Connect(&Control::Click, this, &Main::m_mr_Click);
    m_mrh.Connect(&Control::Click, this, &Main::m_mrh_Click);
    connect(&cD0Tim, &Control::Timer, this, &Main::cD0Tim_Timer);
    connectHover();
}

void Main::Form_Load() {
    HookWnd(this, MainMinWidth, MainMinHeight);
    SetCaption(PrgName);
    FadeInStep(this, 90);

    StartSwitch = ParseStartSwitch(m_cmdLine);

    ThreadPic = &XFerPic(0);
    CurForm = this;
    HashLabel = [this](const std::string& text) { setUpdText(text); };
    DnlLabel = HashLabel;
    DnlTextId = 0x1006;
    HashTextId = 0x1007;
    SetConverterLists({&cD0Col(0), &cD0Col(1), &cD0To, &cD0Frm, this});
    PalTitles = &m_allTitles;
    if (!Dialogs.MkHtml) Dialogs.MkHtml = [this](int id) { MkHtml(id); };
    SetListMeasures(&m_measures);

    DetectTahoma();
    SettleFolders(StartDirs.Prg.empty() ? FindPrgDir() : StartDirs.Prg,
                  StartDirs.AppData.empty() ? GetSysDir(SysAppData) : StartDirs.AppData,
                  StartDirs.Tmp.empty() ? OwnTmpDir() : StartDirs.Tmp);

    MainDsgnW = MainDsgnWidth;
    MainDsgnH = MainDsgnHeight;
    const RECT work = GetWorkArea();
    ResetOptions();
    const WinRect def = DefaultWinRect(work, MainDsgnW, MainDsgnH);
    optWinLeft = def.Left;
    optWinTop = def.Top;
    optWinWidth = def.Width;
    optWinHeight = def.Height;
    RowH = 195;
    FontState = 1;
    m_textFont = font();
    SpaceW = CInt(QFontMetricsF(m_textFont).horizontalAdvance(QLatin1Char(' ')) * TwpX);

    const QSize screen = ScreenSizePx();
    RdCfg(WindowLimits{work, CLng(screen.width() * double(TwpX)), CLng(screen.height() * double(TwpY)), CLng(MainDsgnW),
                       CLng(MainDsgnH)});
    LdBckImage();
    LdLang();
    AppHelpFile = GetHelpFile();
    NoNameTxt = GetText(TxtNoName);

    setTooltips();
    RndFlags();
    enableOpeners();

    EvtBusy = true;
    cD0Opt(0).SetValue(optAllBrand ? 1 : 0);
    cD0Opt(1).SetValue(optShowMapM ? 1 : 0);
    cD0Opt(2).SetValue(optCplAbbrv ? 1 : 0);
    cD0Opt(4).SetValue(optCrossMap ? 1 : 0);
    cD0Opt(3).SetValue(optRevrsMap ? 1 : 0);
    cD0Opt(5).SetValue(optSugEquiv ? 1 : 0);
    fillSortList();
    EvtBusy = false;

    Move(float(optWinLeft), float(optWinTop), float(optWinWidth), float(optWinHeight));
    if (optMaximize) setWindowState(windowState() | Qt::WindowMaximized);
}

void Main::setTooltips() {
    cBtn(6).SetToolTipText(GetText(0x001F, {}, {}, {}, {}, false, true));
    cBtn(2).SetToolTipText(GetText(0x000D, {}, {}, {}, {}, false, true));
    cBtn(5).SetToolTipText(GetText(0x0010, {}, {}, {}, {}, false, true));
    const std::string list =
        optWriteLog == 1 ? GetText(0x001D, {}, {}, {}, {}, false, true) : GetText(0x001C, {}, {}, {}, {}, false, true);
    cD0Prv(0).SetToolTipText(list);
    cD0Col(0).SetToolTipText(list);
}

void Main::fillSortList() {
    cD0Srt.Clear();
    for (int id = 0x0014; id <= 0x001B; ++id) cD0Srt.AddItem(GetText(id));
    cD0Srt.SetListIndex(optSortRefs);
}

void Main::Form_Activate() {
    if (DlgClosed) {
        DlgClosed = false;
        return;
    }
    repaint();
    MvMouseTo(cBtn(0));

    if (!Initialised) {
        // The loads let events run while the window is half filled: until the remembered palette
        // and map are chosen, the buttons, the items and the keys open nothing and Quit does not
        // begin.
        m_starting = true;
        BusyGuard busy(m_dialogBusy);
        LdPalLists(-1);
        cD0Tim.SetEnabled(true);
        SelMap(0);
        // Choosing the palette gave "Convert from" the focus: it goes back to Quit, where the
        // pointer is, so that a first Down cannot change the palette unseen.
        cBtn(0).SetFocus();
        Initialised = true;
        m_starting = false;
        if (m_endAfterStart) {
            quitSequence(true);
            return;
        }
        // Without a folder for its work files the pages, the report and the update check cannot work.
        if (TmpDir.empty()) {
            ShwMsg(64, QuoteStr(PathText(GetSysDir(SysTemp)), true));
            MvMouseTo(cBtn(0));
        }
    }
    if (StartSwitch != 0) {
        const int kind = 10 + StartSwitch;
        StartSwitch = 0;
        ShwMsg(kind);
        MvMouseTo(cBtn(0));
    }
    if (optAutoChk) {
        DlgResult = -2;
        AutoUpdChk = true;
        cBtn_Click(3);
        AutoUpdChk = false;
    }
}

void Main::Form_Resize() {
    IniDialog();
}

void Main::Form_QueryUnload(bool& Cancel, int /*UnloadMode*/) {
    // The quit sequence ends by unloading the window once it has set Quitting; any other close
    // request (the close box, the system, an Unload by code) runs the sequence instead, which is
    // ignored while it runs.
    if (Quitting) return;
    Cancel = true;
    quitSequence();
}

void Main::Form_Unload(bool& /*Cancel*/) {
    cD0Tim.SetEnabled(false);
    HookWnd(this, 0, 0);
}

void Main::Form_KeyDown(int& KeyCode, int Shift) {
    // The window sees every key first. Ctrl+Q quits as the Quit button does. The debugging dialog opens
    // without sound or hourglass, and, like every dialog, not while another dialog's wait or the
    // quit sequence lets events run.
    if (KeyCode == 'Q' && Shift == vbCtrlMask) {
        KeyCode = 0;
        quitSequence();
        return;
    }
    if (!IsTestMenuKey(KeyCode, Shift)) return;
    KeyCode = 0;
    if (m_dialogBusy) return;
    TestMenu menu;
    menu.ShowModal();
    menu.Unload();
}

void Main::EndRun() {
    quitSequence(true);
}

void Main::KeepRunData() {
    // Nothing half made: not while the first activation fills the window, nor once quitting began.
    if (m_starting || m_quitRuns > 0 || Quitting) return;
    if (optWriteLog > 0 && ReportDirty) MkReport();
    WrCfg(placement());
}

WinPlacement Main::placement() const {
    WinPlacement place;
    place.Maximised = WindowState() == 2;
    place.Left = CLng(Left());
    place.Top = CLng(Top());
    place.Width = CLng(Width());
    place.Height = CLng(Height());
    return place;
}

void Main::quitSequence(bool bySystem) {
    // The sequence lets events run (the fade, the pause): a second Quit or a close request that
    // arrives meanwhile must not start it again. Nor does one start it while the first activation
    // fills the window: the options file would keep a half-made choice; the system's request is
    // then carried out once the window is filled.
    if (m_starting) {
        m_endAfterStart = m_endAfterStart || bySystem;
        return;
    }
    if (m_quitRuns > 0) {
        // The running sequence may wait for an answer to a message: the system does not.
        if (bySystem) EndEventLoops();
        return;
    }
    ++m_quitRuns;
    // From here on the buttons and menus do nothing: what they changed would not reach the options
    // file, which is written below.
    m_dialogBusy = true;
    if (!AutoUpdChk && !bySystem) PlaySnd(1, true);

    // A download that runs below this sequence ends here and writes nothing more.
    DnlAbort();
    // The report page is made from the log before the temporary folder is emptied, and opened
    // only once it is written.
    const bool reportWritten = optWriteLog > 0 && ReportDirty && MkReport();
    EmptyTmpDir();
    // This copy's own folder goes with it; another copy's work files stay where they are.
    RemoveOwnTmpDir();

    // The old file stays whole; the user learns that this run's options are lost, unless the
    // session is ending, which no message may hold up.
    if (FileFault why = FileFault::Other; !WrCfg(placement(), &why) && !bySystem)
        ShwMsg(0, FaultMessage(42, 0x7762, PathText(CfgFile), why));

    FadeOutStep(this);
    cD0Tim.Wake();
    // The timer continues the fade; without it running the fade would never end, and in any case
    // the wait is bounded.
    if (cD0Tim.Enabled()) waitUntil([] { return FadeAlpha <= 90; }, 1000);
    cD0Tim.SetEnabled(false);
    SetWindowState(1);
    const std::string report = (WebDbDir / "Report.htm").string();
    if (reportWritten && !bySystem && !OpenInBrowser(report, false)) {
        // The message would stand over a minimised, faded window: the window comes back for it.
        SetWindowState(0);
        ClrAlpha(this);
        ShwNoBrowser(report);
    }
    WaitSecs(0.2f);
    Quitting = true;
    if (bySystem) {
        // A dialog may be open, each with its own event loop: every loop ends, and the program with
        // them once the window is unloaded.
        Unload();
        EndEventLoops();
        return;
    }
    // Unloaded from the event loop: the sequence may run inside a close request or an Unload,
    // which cannot close the window themselves any more.
    QMetaObject::invokeMethod(
        this, [this] { Unload(); }, Qt::QueuedConnection);
}

bool Main::waitUntil(const std::function<bool()>& done, int maxMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(maxMs);
    bool ok = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            ok = true;
            loop.quit();
        } else if (deadline.hasExpired()) {
            loop.quit();
        }
    });
    poll.start(2);
    loop.exec();
    return ok;
}

// Text widths for the list fillers.

int32_t Main::Measures::listTextWidth(int fontSize, std::string_view text) const {
    // A palette load measures every reference in the three sizes: keep the metrics of the lists'
    // font until its family changes.
    const int size = fontSize >= 1 && fontSize <= 3 ? fontSize : 1;
    const QFont list = m_main.cD0Col(0).font();
    if (list.family() != m_family) {
        m_family = list.family();
        for (auto& m : m_metrics) m.reset();
    }
    if (!m_metrics[size_t(size)]) {
        QFont f = list;
        f.setPointSize(ListGeometryFor(int16_t(size), TahomaOK).ListFont);
        m_metrics[size_t(size)].emplace(f);
    }
    return CLng(m_metrics[size_t(size)]->horizontalAdvance(ToQ(text)) * double(tf::TwpX));
}

int32_t Main::Measures::textWidth(std::string_view text) const {
    return CLng(QFontMetricsF(m_main.m_textFont).horizontalAdvance(ToQ(text)) * double(tf::TwpX));
}

int Main::Measures::fontState() const {
    return tf::FontState;
}
int32_t Main::Measures::spaceWidth() const {
    return tf::SpaceW > 0 ? tf::SpaceW : 1;
}
double Main::Measures::twipsPerPixel() const {
    return tf::TwpX;
}
int Main::Measures::scrollBarPixels() const {
    return m_main.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace tf
