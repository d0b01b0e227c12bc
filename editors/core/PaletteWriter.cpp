/*
 * Turns the editor's rows into palette data and decides, when the palette editor is left, whether
 * to write the palette, delete it or do nothing. SvUsrPal first asks CompareIdentity whether the
 * file still holds the palette loaded, then treats an empty list as a deletion and a non-empty one
 * as a write to the existing file or to a newly coded one. PalHasChanges answers from the editor's
 * state alone, without looking at the file.
 */
#include "editors/core/PaletteWriter.h"

#include "editors/core/NameRules.h"
#include "foundation/Folders.h"
#include "foundation/Language.h"
#include "exchange/core/FileNames.h"
#include "exchange/core/WebPages.h"
#include "foundation/TextUtil.h"
#include "library/FileLists.h"
#include "library/UserFiles.h"

namespace tf {

PaletteData PalRowsToData(const RowList& rows, std::string_view name, std::string_view web1, std::string_view web2,
                          int16_t type, int16_t use) {
    PaletteData pal;
    pal.Sig = "PLX";
    pal.Title = name;
    pal.Web1 = web1;
    pal.Web2 = web2;
    pal.Type = type;
    pal.Usage = use;
    pal.HasTrailer = true;
    int n = rows.ListCount();
    pal.Entries.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string row = rows.List(i);
        size_t tab = row.find(ChrTab);
        PalEntry e;
        // Without a TAB the whole row is the reference and the description stays empty.
        e.Ref = TrimStr(std::string_view(row).substr(0, tab));
        if (tab != std::string::npos) e.Desc = row.substr(tab + 1);
        e.Colour = rows.ItemData(i);
        pal.Entries.push_back(std::move(e));
    }
    return pal;
}

PalSaveResult SvUsrPal(const PalSaveInput& in) {
    PalSaveResult r;
    // Name and path are copied first so that every early return still reports them.
    r.Name = in.Name;
    r.PalPath = in.PalPath;
    // A palette whose file could not be read is never overwritten nor deleted from here.
    if (in.Mode != 0 && !in.Readable) return r;
    if (!in.PalPath.empty()) r.Outside = CompareIdentity({in.PalPath, in.LoadedTitle, in.Stamp});
    // The file no longer holds the palette the user edited: nothing may replace or delete it.
    const bool elsewhere = r.Outside == FileNow::Gone || r.Outside == FileNow::Other;
    const bool changedOutside = r.Outside == FileNow::Changed && !in.WriteOver;
    int rows = in.Rows ? in.Rows->ListCount() : 0;
    if (rows == 0) {
        if (in.Mode == 0 || !in.HadRows || elsewhere) return r;
        // Agreement is asked before the outside check, so a change made outside only shows once
        // the user has agreed to the deletion.
        if (!in.DeleteAgreed || changedOutside) {
            r.What = in.DeleteAgreed ? PalSaved::ChangedOutside : PalSaved::AskDelete;
            return r;
        }
        const PalDeletion done = DelUsrPal(in.Code);
        r.What = done.Gone ? PalSaved::Deleted : PalSaved::DeleteFailed;
        // Removed is kept even when the deletion failed, as some of the palette's files may
        // already be gone.
        r.Removed = done.Removed;
        r.Why = done.Why;
        return r;
    }
    PaletteData pal = PalRowsToData(*in.Rows, in.Name, in.Web1, in.Web2, in.Type, in.Use);
    // Compared as the bytes a file would hold, so a change of title, web address, type or usage
    // counts as well as one of rows.
    if (in.Mode != 0 && in.Loaded && !elsewhere && PaletteBytes(pal) == PaletteBytes(*in.Loaded)) return r;
    if (changedOutside || (elsewhere && !in.AsNew)) {
        r.What = PalSaved::ChangedOutside;
        return r;
    }
    if (r.Name.empty()) r.Name = pal.Title = GetText(TxtDefPalName);
    if (r.PalPath.empty() || elsewhere) {
        r.AsNew = elsewhere;
        const NewUsrPal made = WriteNewUsrPal(pal);
        if (made.Written) {
            // A new code's path is set only once its file was written; a failed write leaves
            // PalPath as it was.
            r.PalPath = DatDir / (made.Code + ".plx");
            RmSitePal(made.Code);
        }
        r.What = made.Written ? PalSaved::Written : made.NoFreeCode ? PalSaved::NoFreeCode : PalSaved::WriteFailed;
        r.Why = made.Why;
        return r;
    }
    r.What = WritePalette(r.PalPath, pal, &r.Why) ? PalSaved::Written : PalSaved::WriteFailed;
    return r;
}

bool PalHasChanges(const PalSaveInput& in) {
    if (in.Mode != 0 && !in.Readable) return false;
    // An emptied list is a change only where SvUsrPal would consider a deletion: a modified
    // palette whose list had rows.
    if (!in.Rows || in.Rows->ListCount() == 0) return in.Mode != 0 && in.HadRows;
    if (in.Mode == 0 || !in.Loaded) return true;
    return PaletteBytes(PalRowsToData(*in.Rows, in.Name, in.Web1, in.Web2, in.Type, in.Use)) !=
           PaletteBytes(*in.Loaded);
}

std::string PalElsewhereText(FileNow now, std::string_view title, const std::filesystem::path& path) {
    const std::string shown = QuoteStr(title, true);
    if (now == FileNow::Gone) return GetText(0x7700, shown);
    return GetText(0x7701, shown, QuoteStr(PathText(path), true),
                   QuoteStr(CtlToBlanks(RdHdr(path, false, false, false)), true));
}

} // namespace tf
