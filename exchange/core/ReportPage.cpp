/*
 * Turns the binary conversion log into one HTML report page and writes it into the site folder.
 * readRec parses one record at a time from the log bytes. ReportPage groups the records into
 * sections and tables and wraps them in a fixed page frame. MkReport reads the log, writes the
 * page, then copies the pictures beside it.
 */
#include "exchange/core/ReportPage.h"

#include "exchange/core/WebPages.h"
#include "foundation/BinaryIo.h"
#include "foundation/Colour.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "foundation/Options.h"
#include "foundation/TextUtil.h"

#include <cstdio>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace tf {

namespace {

struct LogRec {
    int Kind = 0;
    std::string Group, Ref, Desc;
    int32_t Colour = -1;
};

// The next record, or nothing at the end of the log or at a damaged record.
std::optional<LogRec> readRec(BinFile& f) {
    // A single trailing byte cannot start a record, so it ends reading just as an empty log does.
    if (f.remaining() <= 1) return std::nullopt;
    try {
        LogRec r;
        // Record layout: int16 kind, an int16 that is skipped, group, reference and description as
        // 16-bit length strings, then an int32 colour.
        r.Kind = f.int16();
        f.int16(); // Logged
        r.Group = GetBinStr(LenStr16, f);
        r.Ref = GetBinStr(LenStr16, f);
        r.Desc = GetBinStr(LenStr16, f);
        r.Colour = f.int32();
        return r;
    } catch (const IoError&) {
        return std::nullopt;
    }
}

std::string rowOf(const LogRec& r) {
    // A negative colour keeps the cell white; the buffer holds six hex digits plus the terminator.
    char hex[8] = "ffffff";
    if (r.Colour >= 0) {
        SplitRgb(r.Colour);
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", ClrR & 0xFF, ClrG & 0xFF, ClrB & 0xFF);
    }
    return "<tr><td width=50 bgcolor=#" + std::string(hex) + ">&nbsp;</td><td width=150>&nbsp;" + HtmlEsc(r.Ref) +
           "</td><td width=400>" + HtmlEsc(r.Desc) + "</td><td></td></tr>\r\n";
}

} // namespace

std::string ReportPage(std::string_view log, int mode) {
    BinFile f{std::string(log)};
    std::string body, sectionKey, groupKey;
    bool tableOpen = false, anyRead = false;
    // Records of a kind other than 0 or 1 add nothing, but they still count for the section rule
    // below.
    while (const std::optional<LogRec> rec = readRec(f)) {
        const LogRec& r = *rec;
        if (r.Kind == 0) {
            const std::string key = r.Group + r.Ref;
            // In mode 2, source A/x, target G1, then A/x again: the key "Ax" matches, so the row
            // joins the open "AxG1" table.
            if (!sectionKey.empty() && key == sectionKey) continue;
            if (tableOpen) body += "</table>\r\n\r\n";
            if (anyRead) body += "</br><hr/></br>\r\n";
            body += "<div><h2>" + HtmlEsc(GetText(0x6008, r.Group)) + "</h2></div>\r\n\r\n<table>\r\n" + rowOf(r);
            tableOpen = true;
            // In other modes the key stays empty, so every kind-0 record opens a new section.
            sectionKey = mode == 2 ? key : std::string();
            // Clearing the key makes the first target row after a source open a new table.
            groupKey.clear();
        } else if (r.Kind == 1) {
            const std::string key = sectionKey + r.Group;
            if (key != groupKey) {
                if (tableOpen) body += "</table>\r\n\r\n";
                body += "<br/><div><b>" + HtmlEsc(GetText(0x6009, r.Group)) + "</b></div><br/>\r\n\r\n<table>\r\n";
                tableOpen = true;
                groupKey = key;
            }
            body += rowOf(r);
        }
        anyRead = true;
    }
    if (tableOpen) body += "</table>\r\n\r\n";
    // The page starts at <html>: it carries no document type declaration.
    return "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"/>\r\n"
           "<title>" +
           HtmlEsc(GetText(0x6007)) +
           "</title>\r\n<style type=text/css> body {font-size: 12px; font-family: Verdana, Tahoma, Arial, "
           "sans-serif;}</style>\r\n</head>\r\n<body bgcolor=#ffffff text=#000000 background=\"./background.png\">\r\n"
           "<div align=center><img src=\"./logo.png\" width=640 height=141/></div></br></br>\r\n" +
           body + "</br></br><hr/><div align=center>" + HtmlFooter() + "</div>\r\n</body>\r\n</html>\r\n\r\n";
}

bool MkReport() {
    // The program's own log in its private folder, as long as the conversions of this run made it.
    const auto log = ReadWholeFile(TmpDir / std::string(ReportLogName), AnySize);
    if (!log) return false;
    std::error_code ec;
    // A failure here is not checked; the write below then fails and the function returns false.
    fs::create_directories(WebDbDir, ec);
    if (!WriteFileAtomic(WebDbDir / "Report.htm", ReportPage(*log, optWriteLog))) return false;
    CopyWebPictures(WebDbDir);
    return true;
}

} // namespace tf
