#pragma once
// The converter of the main window: turns the selected entry of the palette list into the rows of
// the equivalents list, and keeps the conversion report (Report.dat in TmpDir).
//
// It works on the main window's lists through the row-list interface and on the rest of the window
// through EquivView, so it runs without a display. The main window calls SetConverterLists once,
// then ShwEquivs when an entry, a map or an option asks for a conversion, and convListClick from
// the click handler of both lists.
//
// Re-entry: a conversion lets pending events run, so another request can arrive while one runs. The
// running conversion works on what it took at its start (source entry, maps, palettes) and is never
// disturbed; the late request is remembered and the selection of that moment is converted once the
// running conversion ends.

#include "foundation/RowList.h"
#include "library/PaletteLoad.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

// The parts of the main window a conversion changes besides its lists. Every operation is optional.
class EquivView {
public:
    virtual ~EquivView() = default;
    // Start of a conversion: hide and disable the equivalents list, empty its count label, suspend
    // the painting of its swatches and clear its swatch picture.
    virtual void hideEquivs() {}
    // Nothing to convert: show the empty equivalents list again, still disabled.
    virtual void showEmptyEquivs() {}
    virtual void setHourglass(bool on) { (void)on; }
    // The count label after "Equivalent": " (total)" beside its caption, or empty for 0.
    virtual void setEquivCount(int total) { (void)total; }
    // End of a conversion: enable the swatch picture exactly when the list has rows and ask the
    // painter for a repaint; enable and show the list; with no rows found, the palette list takes
    // its own pointer.
    virtual void showEquivs(bool hasRows, int total) {
        (void)hasRows;
        (void)total;
    }
    // A click on a palette entry: empty the count label, default pointers and no tooltips on the
    // equivalents list and its picture.
    virtual void resetEquivHover() {}
    // Keep the clicked row of list 0 or 1 in view.
    virtual void scrollIntoView(int index) { (void)index; }
    virtual void playClick() {}
    // Report.dat could not be written; the conversion is shown all the same.
    virtual void reportFailed() {}
};

// The main window's lists: cD0Col(0), cD0Col(1), cD0To, cD0Frm. The window keeps ownership.
struct ConverterLists {
    RowList* palList = nullptr;
    RowList* equivList = nullptr;
    RowList* toList = nullptr;
    RowList* frmList = nullptr;
    EquivView* view = nullptr;
};
void SetConverterLists(const ConverterLists& lists);

inline std::string CurPalName;        // title of the current palette (the selected row of cD0Frm)
inline bool EquivBusy = false;        // a conversion is running
inline bool SkipLog = false;          // the next conversion re-displays only and writes no report
inline bool ReportDirty = false;      // Report.dat got records during this run
inline std::string LastLogKey;        // Group & Ref of the source record last written in report mode 2
inline std::vector<int16_t> SeenRows; // per palette-list row: -1 once its result went to the report

// Converts row `row` of the palette list (callers pass the selected row). In report mode 1 the
// result is appended to Report.dat unless SkipLog is set or the entry's SeenRows flag is set.
void ShwEquivs(int row);
// The logic of the click handler of the palette list (index 0) and the equivalents list (index 1);
// the form's handler returns at once while EvtBusy is set. A click on an entry converts it and, in
// report mode 1, sets its SeenRows flag once its result is really written; a click on an equivalent
// appends it in report mode 2 (after its source record, when that was not the last one written).
void convListClick(int index);

// Appends records to Report.dat, all of them or none; false when it cannot be written.
bool AppendReport(const std::vector<const RptRec*>& records);
// The bytes of one record as Report.dat holds it (Logged written as 0).
std::string ReportRecordBytes(const RptRec& rec);

// Back to the state of a fresh start, for tests.
void ResetConverter();

} // namespace tf
