#include "exchange/core/WebPages.h"

#include "foundation/BinaryIo.h"
#include "foundation/Colour.h"
#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/LookupTable.h"
#include "foundation/Options.h"
#include "foundation/Product.h"
#include "foundation/TextUtil.h"
#include "foundation/ThreadImage.h"
#include "library/FileFormats.h"
#include "library/MapFiles.h"
#include "library/RefIndex.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace tf {

namespace {

constexpr std::string_view PageTpl =
    "<html>^<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"/><title>$1</title>"
    "<style type=text/css> body {font-size: 12px; font-family: Verdana, Tahoma, Arial, sans-serif;}</style></head>^"
    "<body bgcolor=#ffffff text=#000000 background=$0><br/>^"
    "<div align=center><img src=$7 width=640 height=141/></div><br/>$8<br/><br/>^"
    "<div align=center><h1>$1</h1></div><br/>^"
    "<table align=center cellspacing=8 cellpadding=6 border=0>^"
    "<tr><td align=center height=40px><b>$2</b></td><td align=center height=40px><b>$3</b></td>"
    "<td height=40px><b>$4</b></td>$9</tr>$5^</table><br/><br/><hr/>^"
    "<div align=center>$6</div>^</body>^</html>^";

constexpr std::string_view IndexTpl =
    "<html>^<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"/><title>$1</title>"
    "<style type=text/css> body {font-size: 12px; font-family: Verdana, Tahoma, Arial, sans-serif;}</style></head>^"
    "<body bgcolor=#ffffff text=#000000 background=$0><br/>^"
    "<div align=center><img src=$7 width=640 height=141/></div><br/><br/><br/>^"
    "<div align=center><h1>$1</h1></div><br/>$5^<br/><br/><hr/>^"
    "<div align=center>$6</div>^</body>^</html>^";

constexpr std::string_view RowTpl = "^<tr><td align=center$1>$4</td><td align=center>$2</td><td>$3</td><td>";
constexpr std::string_view RowEnd = "</td></tr>";
constexpr std::string_view RemarkRow = "^<tr><td></td><td></td><td></td><td>";
constexpr std::string_view IndexLine = "^<div align=center><a href=$1>$2</a></div>";

// The stock editor's texts of a state (1..5) and a unit (1..8) are these plus the number.
constexpr int StockStateTxt = 0x7310, StockUnitTxt = 0x7320;

constexpr std::string_view PageFile1 = "TessoraineFloss.htm";
constexpr std::string_view ContentFile = "_Content.dat";
constexpr std::string_view IndexFile = "index.htm";
constexpr std::string_view Pictures[] = {"background.png", "logo.png"};
// A thread image of the page being made, until the page is written.
constexpr std::string_view PendingImage = ".new";

std::string quotedLink(std::string_view name) {
    return QuoteStr("./" + UrlName(name), false);
}

// The texts that fill both templates: $0 the background, $6 the footer, $7 the logo.
std::array<std::string, 10> commonArgs() {
    std::array<std::string, 10> a;
    a[0] = quotedLink(Pictures[0]);
    a[6] = HtmlFooter();
    a[7] = quotedLink(Pictures[1]);
    return a;
}

std::string hex2(int v) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", v & 0xFF);
    return buf;
}

std::string colourHex(int32_t colour) {
    SplitRgb(colour);
    return hex2(ClrR) + hex2(ClrG) + hex2(ClrB);
}

// A quantity as " 2.5": up to seven significant digits, a blank before a number not below 0.
std::string qtyText(float q) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", double(q));
    return buf;
}

// The user's own settings of the thread images, given back on every way out.
class ImageOptions {
public:
    explicit ImageOptions(bool on) : m_on(on), m_contrast(optRealCstr) {
        if (!m_on) return;
        optRealCstr = 0.6f;
        ThreadBmpOk = false;
    }
    ~ImageOptions() {
        if (!m_on) return;
        optRealCstr = m_contrast;
        ThreadBmpOk = false;
    }
    ImageOptions(const ImageOptions&) = delete;
    ImageOptions& operator=(const ImageOptions&) = delete;

private:
    bool m_on;
    float m_contrast;
};

// A thread image of this palette: the lower-case code, digits and ".bmp" (any case), also one left
// pending by a page that was never finished.
bool isThreadImage(const std::string& name, std::string_view lowerCode) {
    std::string lc = LCase(name);
    if (lc.ends_with(PendingImage)) lc.resize(lc.size() - PendingImage.size());
    if (lc.size() <= lowerCode.size() + 4 || lc.compare(0, lowerCode.size(), lowerCode) != 0) return false;
    if (lc.compare(lc.size() - 4, 4, ".bmp") != 0) return false;
    return std::all_of(lc.begin() + std::ptrdiff_t(lowerCode.size()), lc.end() - 4,
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The first image that could not be removed; empty when all went.
fs::path removeStaleImages(const fs::path& dir, std::string_view lowerCode, const std::set<std::string>& keep) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (keep.count(name) || !isThreadImage(name, lowerCode)) continue;
        std::error_code sc;
        if (it->symlink_status(sc).type() == fs::file_type::regular) stale.push_back(it->path());
    }
    fs::path failed;
    for (const fs::path& p : stale)
        if (!fs::remove(p, ec) && ec && failed.empty()) failed = p;
    return failed;
}

} // namespace

fs::path CopyWebPictures(const fs::path& dir) {
    fs::path failed;
    for (std::string_view name : Pictures) {
        const fs::path src = WebDir / std::string(name);
        if (!IsFile(src)) continue;
        // The program's own pictures, copied as they are.
        const auto bytes = ReadWholeFile(LastFile, AnySize);
        const fs::path dst = dir / std::string(name);
        if ((!bytes || !WriteFileAtomic(dst, *bytes)) && failed.empty()) failed = bytes ? dst : src;
    }
    return failed;
}

namespace {

std::vector<SiteEntry> titleOrder(std::vector<SiteEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SiteEntry& a, const SiteEntry& b) { return UpperLess(a.Title, b.Title); });
    return entries;
}

fs::path contentPath() {
    return WebDbDir / std::string(ContentFile);
}

// The lines of _Content.dat: none while there is no such file, nothing when it cannot be read.
std::optional<std::vector<SiteEntry>> readSite() {
    std::error_code ec;
    if (fs::symlink_status(contentPath(), ec).type() == fs::file_type::not_found) return std::vector<SiteEntry>();
    const auto text = ReadWholeFile(contentPath(), ContentMax);
    if (!text) return std::nullopt;
    return ParseContent(*text);
}

// Writes the index, then _Content.dat, from the same entries; the first file that could not be
// written, empty when both were. While the table still holds what the index no longer shows, the
// next change of the site writes both again.
fs::path writeSite(const std::vector<SiteEntry>& site) {
    const fs::path index = WebDbDir / std::string(IndexFile);
    if (!WriteFileAtomic(index, IndexPage(site))) return index;
    if (!WriteFileAtomic(contentPath(), ContentText(site))) return contentPath();
    return {};
}

bool sameCode(const SiteEntry& e, std::string_view code) {
    return CompareUpper(e.Code, code) == 0;
}

// Puts right the lines of palettes changed since they were published, a deletion or rename whose
// update of the site failed, say: a palette that is gone leaves the site (its code in `gone`, for
// its page to go once the site no longer links to it), one with another title takes it. A palette
// whose file is there but cannot be read keeps its line. True when a line changed.
bool tidySite(std::vector<SiteEntry>& site, std::vector<std::string>& gone) {
    bool changed = false;
    for (auto it = site.begin(); it != site.end();) {
        const fs::path path = GetPalPath(it->Code);
        if (path.empty() || !IsFile(path)) {
            gone.push_back(it->Code);
            it = site.erase(it);
            changed = true;
            continue;
        }
        if (const std::string title = RdHdr(LastFile, false, false, false); !title.empty() && title != it->Title) {
            it->Title = title;
            changed = true;
        }
        ++it;
    }
    return changed;
}

// The page and thread images of a palette the site no longer lists; the first file that could not
// be removed.
fs::path removePage(std::string_view code) {
    const std::string lc = LCase(code);
    const fs::path page = WebDbDir / (lc + ".htm");
    std::error_code ec;
    if (fs::remove(page, ec); ec) return page;
    return removeStaleImages(WebDbDir, lc, {});
}

} // namespace

std::string HtmlEsc(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\xA9':
            out += "&copy;";
            break;
        default:
            // A line break or a TAB of a text would cut its cell or its record.
            out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
        }
    }
    return out;
}

std::string UrlName(std::string_view name) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::string FillTpl(std::string_view tpl, const std::array<std::string, 10>& args) {
    std::string out;
    out.reserve(tpl.size());
    for (size_t i = 0; i < tpl.size(); ++i) {
        const char c = tpl[i];
        if (c == '^') {
            out += ChrCrLf;
        } else if (c == '$' && i + 1 < tpl.size() && tpl[i + 1] >= '0' && tpl[i + 1] <= '9') {
            out += args[size_t(tpl[++i] - '0')];
        } else {
            out += c;
        }
    }
    return out;
}

std::string_view HtmlDocType() {
    return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n";
}

std::string HtmlFooter() {
    return HtmlEsc(std::string(PrgName) + " version " + FmtVer(PrgVersion));
}

std::string StockText(const StkRec& e) {
    if (e.Have < 1 || e.Have >= StkStates || e.Unit >= StkUnits || !(e.Qty > 0)) return {};
    const std::string q = qtyText(e.Qty);
    std::string s = GetText(StockStateTxt + e.Have) + " " + q;
    if (e.Unit != 0) s += " " + LCase(GetText(StockUnitTxt + e.Unit, q));
    s = HtmlEsc(s);
    if (!e.Remark.empty()) s += "|" + HtmlEsc(e.Remark);
    return s;
}

std::vector<PageRow> ReadPageRows(const RowList& list) {
    std::vector<PageRow> rows(size_t(std::max(0, list.ListCount())));
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].Text = list.List(int(i));
        rows[i].Colour = list.ItemData(int(i));
    }
    return rows;
}

std::vector<std::string> StockTexts(const std::vector<PageRow>& rows, const std::vector<StockRecord>& recs) {
    std::vector<std::string> texts(rows.size() + 1);
    MemRowList refs;
    for (const PageRow& r : rows) refs.AddItem(r.Text.substr(0, r.Text.find(ChrTab)));
    const std::vector<IdxRec> idx = MkRefIdx(refs);
    for (const StockRecord& e : recs) {
        const int found = FindRefRow(idx, e.Ref);
        const size_t row = found >= 0 ? size_t(found) : rows.size();
        texts[row] = StockText(e.Stock);
    }
    return texts;
}

std::vector<SiteEntry> ParseContent(std::string_view text) {
    std::vector<SiteEntry> entries;
    std::set<std::string> seen;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) continue;
        std::string code(line.substr(0, comma));
        if (!IsPalCode(code) || !seen.insert(code).second) continue;
        entries.push_back({std::move(code), std::string(line.substr(comma + 1))});
    }
    return entries;
}

std::string ContentText(const std::vector<SiteEntry>& entries) {
    std::string out;
    for (const SiteEntry& e : titleOrder(entries)) out += e.Code + "," + CtlToBlanks(e.Title) + std::string(ChrCrLf);
    return out;
}

std::string IndexPage(const std::vector<SiteEntry>& entries) {
    std::array<std::string, 10> a = commonArgs();
    a[1] = HtmlEsc(GetText(0x6004));
    for (const SiteEntry& e : titleOrder(entries)) {
        std::array<std::string, 10> line;
        line[1] = quotedLink(LCase(e.Code) + ".htm");
        line[2] = HtmlEsc(e.Title);
        a[5] += FillTpl(IndexLine, line);
    }
    return std::string(HtmlDocType()) + FillTpl(IndexTpl, a);
}

HtmlResult WritePalPage(const PageInput& in) {
    HtmlResult r;
    const fs::path dir = in.Id == 2 ? WebDbDir : TmpDir;
    const std::string lc = LCase(in.Code);
    // Without its folder a page would go into the working folder: it is not written.
    if (dir.empty()) return r;
    r.Page = dir / (in.Id == 2 ? lc + ".htm" : std::string(PageFile1));
    if (!IsPalCode(in.Code)) {
        r.Failed = r.Page;
        return r;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);

    std::vector<SiteEntry> site;
    std::vector<std::string> gone;
    if (in.Id == 2) {
        std::optional<std::vector<SiteEntry>> read = readSite();
        if (!read) {
            r.Failed = contentPath();
            return r;
        }
        site = std::move(*read);
        std::erase_if(site, [&](const SiteEntry& e) { return sameCode(e, in.Code); });
        tidySite(site, gone);
        site.push_back({in.Code, in.Title});
    }

    std::array<std::string, 10> a = commonArgs();
    a[1] = HtmlEsc(in.Title);
    a[2] = HtmlEsc(GetText(0x6001));
    a[3] = HtmlEsc(GetText(0x6002));
    a[4] = HtmlEsc(GetText(0x6003));
    if (in.Stock) a[9] = "<td height=40px><b>" + HtmlEsc(GetText(0x6006)) + "</b></td>";
    if (in.Id == 2)
        a[8] = "\r\n<div align=center><a href=" + quotedLink(IndexFile) + ">" + HtmlEsc(GetText(0x6005)) + "</a></div>";

    std::vector<std::string> stock;
    if (in.Stock) {
        const std::optional<StockData> file = ReadStock(GetStkPath(in.Code));
        stock = StockTexts(in.Rows, file ? file->Records : std::vector<StockRecord>());
    }
    // The thread images are made under pending names and take their places once the page is
    // written: a page that fails leaves none of them, and the pictures of the page before it stay.
    std::set<std::string> images;
    const auto pending = [&](const std::string& name) { return dir / (name + std::string(PendingImage)); };
    std::string& body = a[5];
    {
        const ImageOptions imageOptions(in.Images);
        for (size_t i = 0; i < in.Rows.size(); ++i) {
            const PageRow& row = in.Rows[i];
            const size_t tab = row.Text.find(ChrTab);
            const std::string ref = row.Text.substr(0, tab);
            std::string desc = tab == std::string::npos ? std::string() : row.Text.substr(tab + 1);
            desc = desc.substr(0, desc.find(ChrTab));

            std::array<std::string, 10> cell;
            if (row.Colour < 0) {
                cell[4] = "?";
            } else {
                const std::string name = lc + Str(int64_t(i) + 1) + ".bmp";
                if (in.Images && in.ThreadImage && in.ThreadImage(row.Colour, pending(name))) {
                    images.insert(name);
                    cell[4] = "<img src=" + quotedLink(name) + " width=63 height=26/>";
                } else {
                    cell[1] = " bgcolor=#" + colourHex(row.Colour);
                }
            }
            cell[2] = HtmlEsc(ref);
            cell[3] = HtmlEsc(desc);
            body += FillTpl(RowTpl, cell);
            if (in.Stock) {
                const std::string& s = stock[i];
                const size_t bar = s.find('|');
                body += s.substr(0, bar);
                body += RowEnd;
                if (bar != std::string::npos) body += FillTpl(RemarkRow, {}) + s.substr(bar + 1) + std::string(RowEnd);
            } else {
                body += RowEnd;
            }
        }
    }

    if (!WriteFileAtomic(r.Page, std::string(HtmlDocType()) + FillTpl(PageTpl, a))) {
        for (const std::string& name : images) fs::remove(pending(name), ec);
        r.Failed = r.Page;
        return r;
    }
    r.Written = true;
    for (const std::string& name : images) {
        fs::rename(pending(name), dir / name, ec);
        if (ec && r.Failed.empty()) r.Failed = dir / name;
    }
    const fs::path picture = CopyWebPictures(dir);
    if (r.Failed.empty()) r.Failed = picture;
    if (in.Id == 2) {
        fs::path failed = writeSite(site);
        for (const std::string& code : gone)
            if (failed.empty()) failed = removePage(code);
        if (r.Failed.empty()) r.Failed = failed;
    }
    removeStaleImages(dir, lc, images);
    return r;
}

bool SiteHolds(std::string_view code) {
    if (WebDbDir.empty()) return false;
    const std::optional<std::vector<SiteEntry>> site = readSite();
    return site && std::any_of(site->begin(), site->end(), [&](const SiteEntry& e) { return sameCode(e, code); });
}

fs::path RmSitePal(std::string_view code) {
    if (WebDbDir.empty() || !IsPalCode(code)) return {};
    std::optional<std::vector<SiteEntry>> site = readSite();
    if (!site) return contentPath();
    std::vector<std::string> gone;
    bool changed = std::erase_if(*site, [&](const SiteEntry& e) { return sameCode(e, code); }) > 0;
    changed = tidySite(*site, gone) || changed;
    // While the index may still link to a page, the page stays.
    if (changed)
        if (fs::path failed = writeSite(*site); !failed.empty()) return failed;
    gone.insert(gone.begin(), std::string(code));
    for (const std::string& c : gone)
        if (fs::path failed = removePage(c); !failed.empty()) return failed;
    return {};
}

fs::path RnSitePal(std::string_view code, std::string_view title) {
    if (WebDbDir.empty()) return {};
    std::optional<std::vector<SiteEntry>> site = readSite();
    if (!site) return contentPath();
    bool changed = false;
    for (SiteEntry& e : *site) {
        if (!sameCode(e, code) || e.Title == title) continue;
        e.Title = title;
        changed = true;
    }
    return changed ? writeSite(*site) : fs::path();
}

} // namespace tf
