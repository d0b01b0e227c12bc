#include "foundation/Options.h"

#include "foundation/BinaryIo.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Numbers.h"
#include "foundation/Product.h"
#include "foundation/TextUtil.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace tf {
namespace {

// One key of the file with the option it fills; the option's type gives the value's form: a flag,
// a quoted text, a number held to 0..max, or tenths (a number 0..max times 0.1).
struct Key {
    std::string_view name;
    std::variant<bool*, std::string*, int16_t*, float*> option;
    int16_t max = 0;
};

// Written in this order, in two groups; Maximize and WindowSz follow the main group.
constexpr Key optionKeys[] = {
    {"Language", &optLanguage},     {"BckImage", &optBckImage},     {"InColour", &optInColour},
    {"CtlFocus", &optCtlFocus},     {"ShwHKeys", &optShwHKeys},     {"FontSize", &optFontSize, 3},
    {"Help-Hlp", &optHelpHlp},      {"PlaySnds", &optPlaySnds},     {"NoConvTo", &optNoConvTo},
    {"NoSuggIn", &optNoSuggIn},     {"AnimBall", &optAnimBall},     {"RealView", &optRealView},
    {"RealCstr", &optRealCstr, 10}, {"RealIcon", &optRealIcon, 11}, {"WriteLog", &optWriteLog, 2},
};
constexpr Key mainKeys[] = {
    {"AllBrand", &optAllBrand}, {"ShowMapM", &optShowMapM}, {"CplAbbrv", &optCplAbbrv}, {"SortRefs", &optSortRefs, 7},
    {"CrossMap", &optCrossMap}, {"RevrsMap", &optRevrsMap}, {"SugEquiv", &optSugEquiv}, {"CPalette", &optCPalette},
    {"CMapping", &optCMapping}, {"WebAddDB", &optWebAddDB}, {"WebStock", &optWebStock}, {"WebTextr", &optWebTextr},
    {"SimpleEd", &optSimpleEd}, {"CsvComma", &optCsvComma}, {"Friendly", &optFriendly}, {"PalRange", &optPalRange, 6},
};
constexpr Key autoChkKey{"$AutoChk", &optAutoChk};
constexpr Key maximizeKey{"Maximize", &optMaximize};

// Every key of an option the user sets, the window's own state (Maximize, WindowSz) aside.
template <typename Fn> void forEachOption(Fn fn) {
    fn(autoChkKey);
    for (const Key& k : optionKeys) fn(k);
    for (const Key& k : mainKeys) fn(k);
}

const Key* findKey(std::string_view name) {
    for (const Key* k : {&autoChkKey, &maximizeKey})
        if (k->name == name) return k;
    for (const Key& k : optionKeys)
        if (k.name == name) return &k;
    for (const Key& k : mainKeys)
        if (k.name == name) return &k;
    return nullptr;
}

std::string withoutQuotes(std::string_view s) {
    return ReplStr("\"", "", s);
}

struct Store {
    std::string_view value;
    int16_t max;
    int16_t number() const { return Clamp<int16_t>(CInt(Clamp(Val(value), -32768.0, 32767.0)), 0, max); }
    void operator()(bool* o) const { *o = UCase(value) == "YES"; }
    void operator()(int16_t* o) const { *o = number(); }
    void operator()(float* o) const { *o = static_cast<float>(number() * 0.1); }
    void operator()(std::string* o) const {
        std::string text = withoutQuotes(value);
        // A name the user may have edited into a path falls back to the default, as a missing file
        // would; an empty texture name means no texture.
        if (o == &optLanguage && !IsBareName(text)) text = "English";
        if (o == &optBckImage && !text.empty() && !IsBareName(text)) text = "_Default.jpg";
        *o = std::move(text);
    }
};

struct Format {
    std::string operator()(const bool* o) const { return YesNo(*o); }
    std::string operator()(const int16_t* o) const { return Str(*o); }
    std::string operator()(const float* o) const { return Str(CLng(*o * 10.0)); }
    std::string operator()(const std::string* o) const { return QuoteStr(*o, false); }
};

// Each option as start-up read it, in its written form (the order of forEachOption); empty until
// RdCfg has run. At quit an option still in that form was not changed during the run.
std::vector<std::string> atStart;

std::vector<std::string> writtenForms() {
    std::vector<std::string> forms;
    forEachOption([&forms](const Key& k) { forms.push_back(std::visit(Format{}, k.option)); });
    return forms;
}

// Another copy of the program may have written the file since start-up: what this run left as it
// found it takes the file's value now, so that the last copy to quit keeps the others' changes.
void takeUnchangedFromFile() {
    if (atStart.empty() || !IsFile(CfgFile)) return;
    const std::optional<std::string> text = ReadWholeFile(LastFile, CfgFileMax);
    if (!text) return;
    const std::vector<std::string> now = writtenForms();
    std::vector<std::string_view> unchanged;
    size_t i = 0;
    forEachOption([&](const Key& k) {
        if (i < now.size() && now[i] == atStart[i]) unchanged.push_back(k.name);
        ++i;
    });
    ForEachCfgItem(*text, [&unchanged](std::string_view key, std::string_view value) {
        if (std::find(unchanged.begin(), unchanged.end(), key) == unchanged.end()) return;
        if (const Key* k = findKey(key)) std::visit(Store{value, k->max}, k->option);
    });
}

} // namespace

// The same values as the initialisers of the header.
void ResetOptions() {
    optAutoChk = false;
    optLanguage = "English";
    optBckImage = DefaultBckImage;
    optInColour = false;
    optCtlFocus = true;
    optShwHKeys = false;
    optFontSize = 1;
    optHelpHlp = false;
    optPlaySnds = true;
    optNoConvTo.clear();
    optNoSuggIn.clear();
    optAnimBall = false;
    optRealView = false;
    optRealCstr = 0.5f;
    optRealIcon = 0;
    optWriteLog = 0;
    optAllBrand = true;
    optShowMapM = true;
    optCplAbbrv = false;
    optSortRefs = 0;
    optCrossMap = false;
    optRevrsMap = false;
    optSugEquiv = false;
    optCPalette.clear();
    optCMapping.clear();
    optWebAddDB = false;
    optWebStock = false;
    optWebTextr = false;
    optSimpleEd = false;
    optCsvComma = false;
    optFriendly = true;
    optPalRange = 0;
    optMaximize = false;
    optWinLeft = optWinTop = optWinWidth = optWinHeight = 0;
    atStart.clear();
}

std::string YesNo(bool flag) {
    return flag ? "YES" : "NO";
}

void ReadWindowSz(std::string_view value, const WindowLimits& limits) {
    std::string rest = withoutQuotes(value);
    // Each ";" hands the text before it to the next of left, top and width; the rest is the height.
    for (int32_t* part : {&optWinLeft, &optWinTop, &optWinWidth}) {
        size_t semi = rest.find(';');
        if (semi == std::string::npos) break;
        *part = CLng(Val(std::string_view(rest).substr(0, semi)));
        rest.erase(0, semi + 1);
    }
    optWinHeight = CLng(Val(rest));

    const RECT& wa = limits.WorkArea;
    optWinWidth = Clamp(optWinWidth, limits.DsgnW, limits.ScreenW);
    optWinHeight = Clamp(optWinHeight, limits.DsgnH, limits.ScreenH);
    optWinLeft = Clamp(optWinLeft, wa.Left, wa.Right - optWinWidth);
    optWinTop = Clamp(optWinTop, wa.Top, wa.Bottom - optWinHeight);
}

void RdCfg(const WindowLimits& limits) {
    // Taken however the reading ends: a missing file leaves the defaults as what the run started with.
    struct NoteStart {
        ~NoteStart() { atStart = writtenForms(); }
    } note;
    if (!IsFile(CfgFile)) return;
    std::optional<std::string> text = ReadWholeFile(LastFile, CfgFileMax);
    if (!text) return;

    ForEachCfgItem(*text, [&limits](std::string_view key, std::string_view value) {
        if (!key.empty() && key[0] == '\'') return;
        if (key == "WindowSz")
            ReadWindowSz(value, limits);
        else if (const Key* k = findKey(key))
            std::visit(Store{value, k->max}, k->option);
    });
}

std::string FormatCfg(const WinPlacement& win) {
    std::string out;
    auto line = [&out](std::string_view s) {
        out += s;
        out += ChrCrLf;
    };
    auto item = [&line](const Key& k) { line(std::string(k.name) + "=" + std::visit(Format{}, k.option)); };

    line("[" + std::string(PrgName) + "]");
    line("$Version=" + FmtVer(PrgVersion));
    item(autoChkKey);
    line("");
    line("'-=- Options -=-");
    for (const Key& k : optionKeys) item(k);
    line("");
    line("'-=- Main -=-");
    for (const Key& k : mainKeys) item(k);
    line("Maximize=" + YesNo(win.Maximised));
    if (!win.Maximised)
        line("WindowSz=" +
             QuoteStr(Str(win.Left) + ";" + Str(win.Top) + ";" + Str(win.Width) + ";" + Str(win.Height), false));
    line("");
    line("'-=- End -=-");
    return out;
}

bool WrCfg(const WinPlacement& win, FileFault* why) {
    takeUnchangedFromFile();
    return WriteFileAtomic(CfgFile, FormatCfg(win), true, why);
}

} // namespace tf
