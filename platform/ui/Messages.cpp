#include "platform/ui/Messages.h"

#include "foundation/Cp1252.h"
#include "foundation/DialogProtocol.h"
#include "foundation/FileStamp.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/Product.h"
#include "foundation/TextUtil.h"
#include "platform/Opener.h"
#include "platform/QtConvert.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/FormUtil.h"
#include "platform/ui/Question.h"

#include <QFile>
#include <QUrl>

#include <array>
#include <optional>
#include <regex>

namespace tf {

namespace {

struct ExpProg {
    std::string_view name, folder;
};

constexpr std::array<ExpProg, 13> expProgs{{
    {"PCStitch\xAE", "Flosses"},
    {"Cross Stitch Pro\xAE", ""},
    {"Easy Grapher\xAE", ""},
    {"X-Stitch Studio\xAE", "Threads"},
    {"StitchCraft\xAE", "Palettes"},
    {"Stitch\xAE 2008", ""},
    {"WinStitch\xAE 2009/2010", ""},
    {"PM Stitch Creator\xAE 3", ""},
    {"Embird\xAE 2008/2010", "Charts"},
    {"SewWhat-Pro\xAE", "ThreadData"},
    {"Tajima\xAE DG/ML By Pulse", ""},
    {"Floriani\xAE", "ThreadCharts"},
    {"Wings\xAE My Editor", "Palettes"},
}};

constexpr std::array<std::string_view, 18> impProgs{
    "PCStitch\xAE 7",      "PCStitch\xAE Pro 8", "Cross Stitch Pro\xAE",      "Pattern Maker\xAE 4",
    "PCStitch\xAE Pro 9",  "Stitch\xAE 2008",    "WinStitch\xAE 2009",        "PM Stitch Creator\xAE 3",
    "Embird\xAE 2008",     "SewWhat-Pro\xAE",    "Tajima\xAE DG/ML By Pulse", "Floriani\xAE",
    "WinStitch\xAE 2010",  "Embird\xAE 2010",    "Wilcom\xAE TrueSizer e1.5", "PCStitch\xAE 9",
    "Wings\xAE My Editor", "PCStitch\xAE 10"};

int16_t showBox() {
    SetHourglass(true);
    if (QstPromptHook) {
        DlgResult = QstPromptHook(QstText, QstMsgMode);
        DlgClosed = true;
    } else {
        Question box;
        box.ShowModal();
        box.Unload();
    }
    SetHourglass(false);
    return DlgResult;
}

// The release notes block of the update offer: the web address, then the notes of the language.
std::string updateNotes() {
    const std::string code = GetText(0x0FFF);
    const bool neither = code != "en" && code != "fr";
    std::string block(WebAddress);
    const std::string en = TrimCrLf(QstUpd.NoteEn), fr = TrimCrLf(QstUpd.NoteFr);
    if ((code == "en" || neither) && !en.empty()) block += std::string(ChrCrLf) + std::string(ChrCrLf) + en;
    if ((code == "fr" || neither) && !fr.empty()) block += std::string(ChrCrLf) + std::string(ChrCrLf) + fr;
    return block;
}

// True when `file` lies inside the folder `root` (both resolved, links followed).
bool isInside(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    if (root.empty()) return false;
    const fs::path real = fs::canonical(file, ec);
    if (ec) return false;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return false;
    auto [b, r] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    return b == base.end();
}

// The program's own folders that may hold pages it wrote (or ships, for the help).
bool isOwnPage(const fs::path& file) {
    std::error_code ec;
    if (!file.is_absolute() || !fs::is_regular_file(file, ec)) return false;
    const std::string ext = UCase(file.extension().string());
    if (ext != ".HTM" && ext != ".HTML") return false;
    for (const fs::path& root : {DatDir, TmpDir, WebDbDir, HlpDir})
        if (isInside(file, root)) return true;
    return false;
}

} // namespace

std::string ProductLine() {
    return std::string(PrgName) + " version " + FmtVer(PrgVersion);
}

std::string_view ExpProgName(int mode) {
    return mode >= 1 && mode <= 13 ? expProgs[size_t(mode - 1)].name : "";
}
std::string_view ExpProgFolder(int mode) {
    return mode >= 1 && mode <= 13 ? expProgs[size_t(mode - 1)].folder : "";
}
std::string_view ImpProgName(int mode) {
    return mode >= 1 && mode <= 18 ? impProgs[size_t(mode - 1)] : "";
}

std::string QuestionText(int kind, std::string_view text, std::string_view text2) {
    switch (kind) {
    case 0:
        return GetText(0x11FF, FmtVer(PrgVersion), QstUpd.Ver, updateNotes(), QuoteStr(QstUpd.Setup, true));
    case 3:
        return GetText(0x1102 + kind);
    case 4: {
        std::string help = GetText(0x200F);
        help.erase(std::remove(help.begin(), help.end(), '&'), help.end());
        return GetText(0x1106, help);
    }
    case 5:
    case 6:
        return GetText(0x1102 + kind, UserEmail);
    default:
        return GetText(0x1102 + kind, text, text2);
    }
}

std::string MessageText(int kind, std::string_view text) {
    switch (kind) {
    case 0:
        return std::string(text);
    case 11:
        return GetText(0x120B, ProductLine(), WebAddress);
    case 12:
        return GetText(0x120C, ProductLine(), UserEmail);
    case 23: {
        const std::string_view folder = ExpProgFolder(DlgMode);
        if (!folder.empty()) return GetText(0x120E, text, QuoteStr(folder, true), ExpProgName(DlgMode));
        return GetText(0x120F, text, {}, ExpProgName(DlgMode));
    }
    case 24:
    case 25:
        // Where the program was looked for, and how to name another place.
        return GetText(0x1200 + kind, ImpProgName(DlgMode)) + ChrLf + ChrLf + GetText(0x12A0);
    case 27:
        return GetText(0x121B, text.empty() ? std::string_view(QstUpd.Setup) : text);
    default:
        return GetText(0x1200 + kind, text);
    }
}

std::string FaultMessage(int kind, int reasonId, std::string_view file, FileFault why) {
    const std::string reason = FaultText(why);
    return reason.empty() ? MessageText(kind, file) : GetText(reasonId, file, reason);
}

int16_t AskQst(int kind, std::string_view text, std::string_view text2) {
    QstText = QuestionText(kind, text, text2);
    QstMsgMode = false;
    QstEscYes = kind == 8 || kind == 19;
    QstDefNo = kind == 1 || kind == 2 || (kind >= 14 && kind <= 18) || kind == 20 || kind == 21 ||
               kind == QstLeaveUnsaved || kind == QstLeaveUnsavedStock;
    return showBox();
}

int ChangedOutsideKind(const FileStamp& was, const fs::path& file) {
    const bool now = StampOf(file).Exists;
    return was.Exists && !now ? 20 : !was.Exists && now ? 21 : 15;
}

void ShwMsg(int kind, std::string_view text) {
    QstText = MessageText(kind, text);
    QstMsgMode = true;
    showBox();
}

namespace {

fs::path soundFile(int number) {
    return SndDir / ("TessoraineFloss" + std::to_string(number) + ".wav");
}

} // namespace

void PlaySnd(int number, bool /*async*/) {
    const bool play = optPlaySnds && Initialised && !SndMute;
    SndMute = false;
    // Both sounds start and return at once: nothing here may hold the interface.
    if (play && IsFile(soundFile(number))) PlaySoundFile(LastFile);
}

void PreloadSounds() {
    for (int n : {1, 2})
        if (IsFile(soundFile(n))) PreloadSound(LastFile);
}

fs::path GetHelpFile() {
    for (const std::string& code : {GetText(0x0FFF), std::string("en")})
        if (!code.empty() && IsFile(HlpDir / ("TessoraineFloss-" + code + ".html"))) return LastFile;
    return {};
}

std::string_view HelpSection(int helpId) {
    if (helpId >= 10 && helpId <= 22) return "export";
    if (helpId >= 23 && helpId <= 34) return "import";
    return {};
}

void OpenHelp(int helpId) {
    if (AppHelpFile.empty()) return;
    const std::string_view section = HelpSection(helpId);
    OpenInBrowser(AppHelpFile.string() + (section.empty() ? "" : "#" + std::string(section)));
}

namespace {

// One of the program's own pages, possibly with the section to open after the last "#" (a plain
// name): only the file part is checked, so a file whose name holds "#" opens as a file.
std::optional<QUrl> localPageUrl(const std::string& address) {
    if (isOwnPage(fs::path(address))) return QUrl::fromLocalFile(QString::fromStdString(address));
    static const std::regex withSection(R"(^(.+)#([A-Za-z][A-Za-z0-9_-]*)$)");
    std::smatch m;
    if (!std::regex_match(address, m, withSection) || !isOwnPage(fs::path(m.str(1)))) return std::nullopt;
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(m.str(1)));
    url.setFragment(QString::fromStdString(m.str(2)));
    return url;
}

// The address OpenInBrowser opens, or nothing when it refuses it; `text` receives it as the user
// reads it: trimmed, and a web address without a scheme after "http://".
std::optional<QUrl> browserUrl(std::string_view address, std::string* text = nullptr) {
    const std::string a = TrimStr(address);
    if (a.empty()) return std::nullopt;
    if (text) *text = a;
    static const std::regex scheme(R"(^[A-Za-z][A-Za-z0-9+.\-]*:)");
    // A host name with a dot followed by a port ("www.example.com:8080/x") is no scheme.
    static const std::regex hostPort(R"(^[^:/?#]*\.[^:/?#]*:[0-9]+([/?#].*)?$)");
    if (a[0] == '/') return localPageUrl(a);
    const bool hasScheme = std::regex_search(a, scheme) && !std::regex_match(a, hostPort);
    // Without a scheme, a web address begins with a host name with a dot in it; a file name (a page
    // named without its folder) never becomes one.
    static const std::regex pageName(R"(^[^/?#]*\.html?([/?#].*)?$)", std::regex::icase);
    if (!hasScheme &&
        (a.substr(0, a.find_first_of("/?#:")).find('.') == std::string::npos || std::regex_match(a, pageName)))
        return std::nullopt;
    const std::string full = hasScheme ? a : "http://" + a;
    QUrl url(ToQ(full), QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    if (text) *text = full;
    return url;
}

} // namespace

bool isWebAddress(std::string_view address) {
    return browserUrl(address).has_value();
}

std::string BrowserAddress(std::string_view address) {
    std::string text;
    return browserUrl(address, &text) ? text : std::string();
}

bool OpenInBrowser(std::string_view address, bool tell) {
    const std::optional<QUrl> url = browserUrl(address);
    if (!url) return false;
    SetHourglass(true);
    const bool opened = OpenUrl(*url);
    SetHourglass(false);
    if (!opened && tell) ShwNoBrowser(address);
    return opened;
}

void ShwNoBrowser(std::string_view address) {
    const std::optional<QUrl> url = browserUrl(address);
    if (!url) return;
    if (!url->isLocalFile()) {
        ShwMsg(53, QuoteStr(FromQ(url->toString()), true));
        return;
    }
    // A page is named by its file alone: that is what the user opens by hand.
    const QString file = url->toLocalFile();
    ShwMsg(isInside(fs::path(file.toStdString()), TmpDir) ? 54 : 53, QuoteStr(FromQ(file), true));
}

namespace {

// The path as the desktop takes it, and as the user reads it.
QString localName(const fs::path& file) {
    return QFile::decodeName(QByteArray::fromStdString(file.native()));
}
std::string shownName(const fs::path& file) {
    return QuoteStr(FromQ(localName(file)), true);
}

} // namespace

bool mayReplace(const fs::path& file) {
    return !StampOf(file).Exists || AskQst(14, shownName(file));
}

bool openFile(const fs::path& file) {
    SetHourglass(true);
    const bool opened = OpenUrl(QUrl::fromLocalFile(localName(file)));
    SetHourglass(false);
    if (!opened) ShwMsg(68, shownName(file));
    return opened;
}

} // namespace tf
