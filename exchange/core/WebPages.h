#pragma once
// The HTML page of a palette and the small local web site of palettes, WebDB.
//
// A page lists every row of a palette list with a colour cell (or a rendered thread image), the
// reference, the description and optionally the user's stock of each thread. Page 1 is one
// stand-alone page in TmpDir ("TessoraineFloss.htm"); page 2 goes into the site in WebDbDir
// (lower-case code + ".htm") together with its table of contents "_Content.dat" and the index page
// "index.htm".
//
// Pages are windows-1252 bytes with CR LF lines. Every text from a file or a language (titles,
// references, descriptions, stock texts, headings) is HTML-escaped once as it goes in; a template's
// markers ($0..$9 and "^" for a line break) are read in one scan of the template only, so inserted
// text is never expanded. Every file goes beside its target and is renamed over it: a failure keeps
// the old file and a link in the folder is replaced, not followed.

#include "foundation/RowList.h"
#include "library/StockFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

// "&", "<", ">" and '"' as entities, "©" as "&copy;", every byte below 32 (a line break, a TAB) as
// a blank; every other byte as it stands.
std::string HtmlEsc(std::string_view text);
// A file name for a link or an image: every byte other than letters, digits and "-._~" as %XX.
std::string UrlName(std::string_view name);
// The template with "$d" replaced by args[d] and "^" by CR LF, in one scan: what was inserted is
// never read again. A "$" not followed by a digit stays.
std::string FillTpl(std::string_view tpl, const std::array<std::string, 10>& args);
// The XHTML 1.0 Transitional declaration and its CR LF, put in front of the palette pages and the
// site's index.
std::string_view HtmlDocType();
// "Tessoraine Floss version 1.14.00", the pages' footer.
std::string HtmlFooter();

// Copies "background.png" and "logo.png" of WebDir into the folder, each when it exists there; the
// first file that could not be read or written, empty when none.
std::filesystem::path CopyWebPictures(const std::filesystem::path& dir);

// The stock text of a record, escaped: text 0x7310 + state, the quantity as " 2.5" (a blank before
// a number that is not negative, "." as the decimal point), then a blank and text 0x7320 + unit
// (with %1 the quantity) in lower case when there is a unit, then "|" and the remark when there is
// one. Empty for a state outside 1..5, a unit above 8 or a quantity not above 0.
std::string StockText(const StkRec& e);

// One row of a palette list, read once.
struct PageRow {
    std::string Text;
    int32_t Colour = 0; // the row's item value: a colour, or -1 for a thread without one
};
std::vector<PageRow> ReadPageRows(const RowList& list);

// What a page is made of besides the rows.
struct PageInput {
    int Id = 1;          // 1 stand-alone page in TmpDir, 2 page of the site in WebDbDir
    std::string Code;    // the palette code (optCPalette)
    std::string Title;   // the palette title (CurPalName)
    bool Stock = false;  // the stock column (optWebStock)
    bool Images = false; // thread images instead of colour cells (optWebTextr)
    std::vector<PageRow> Rows;
    // Writes the thread image of a colour at a path (beside + rename); false when it could not.
    std::function<bool(int32_t colour, const std::filesystem::path& file)> ThreadImage;
};

// The row texts of the stock column: one per row (0 .. n - 1) and a last spare one that collects
// the records whose reference is not in the rows. Rows are found with the rows' own reference
// index; equal references take the first row.
std::vector<std::string> StockTexts(const std::vector<PageRow>& rows, const std::vector<StockRecord>& recs);

// A line of _Content.dat.
struct SiteEntry {
    std::string Code;
    std::string Title;
};
// The largest _Content.dat: a line for each of 32767 palettes, its code, ",", a title of 255 bytes
// and CR LF.
inline constexpr uint64_t ContentMax = 32767 * (3 + 1 + 255 + 2);
// The lines of _Content.dat: the code before the first comma, the title the rest; lines whose code
// is not a palette code or repeats an earlier one are passed over.
std::vector<SiteEntry> ParseContent(std::string_view text);
// `entries` in title order (upper-cased comparison, equal titles in their order), as the file's text:
// one line each, whatever line breaks a title brought in.
std::string ContentText(const std::vector<SiteEntry>& entries);
// The site's index page, entries in title order.
std::string IndexPage(const std::vector<SiteEntry>& entries);

// Outcome of a publication.
struct HtmlResult {
    bool Written = false;         // the page was written
    std::filesystem::path Page;   // its path
    std::filesystem::path Failed; // the first file that could not be read or written, if any
};

// Writes the page (and for id 2 the site's table of contents and index, only after the page) into
// its folder, creating the folder when missing; the site's line of the code takes in.Title and
// every other line is put right as a deletion does (RmSitePal). The thread images go first, under
// pending names (a failed image gives its row a colour cell), the page, the images in their places, the pictures
// "background.png" and "logo.png" of WebDir, then the site files; stale thread images of the
// palette (code + digits + ".bmp") go after the page is written. A page that cannot be written
// leaves none of its images, and those of the page before it as they were. A _Content.dat that
// exists but cannot be read, or a code that is not a palette code, writes nothing. A stock file
// that is missing or refused gives no stock texts. optRealCstr is set to 0.6 while images are
// rendered and given back exactly, and ThreadBmpOk cleared before and after, on every path.
// Without its folder (TmpDir or WebDbDir empty) nothing is written: Page and Failed stay empty.
HtmlResult WritePalPage(const PageInput& in);

// Whether the site lists the palette `code` (codes compared without regard to case).
bool SiteHolds(std::string_view code);

// After the user palette `code` was deleted: its line leaves _Content.dat (codes compared without
// regard to case), and so does every line whose palette is gone, while a line whose palette has
// another title takes it (what an earlier update that failed left); index.htm and the table are
// written again, then the pages and thread images of the palettes gone are removed. The pages stay
// while the table or the index could not be written. Returns the first file that could not be
// read, written or removed; empty when the site no longer holds the palette, also when there is
// no site or the palette was never on it.
std::filesystem::path RmSitePal(std::string_view code);
// After the palette `code` got the title `title`: its line of _Content.dat takes that title, and
// index.htm and the table are written again; its page keeps the title it was made with until it is
// made again. The first file that could not be read or written; empty when done or nothing to do.
std::filesystem::path RnSitePal(std::string_view code, std::string_view title);

} // namespace tf
