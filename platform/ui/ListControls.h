#pragma once
// List boxes, drop-down lists (combo boxes) and file lists: rows of cp1252 text, each with a 32-bit
// item value, behind the core's RowList interface.
//
// ListIndex is the selected row (-1 none). Setting it by code runs the Click handler exactly as a
// user's selection does: once, and not when the row does not change. Adding, removing and clearing
// rows never runs it (a removed selected row leaves no selection). A sorted list inserts every row
// at its place in the order of the upper-cased texts (CompareUpper), after the rows it equals.
//
// Rows are drawn with two tab stops in dialog units (a quarter of the font's average character
// width each): the text after the first TAB starts at the first stop; after the second TAB it
// starts at the second, or ends at its absolute value when the stop is negative (right-aligned).
// Every row has the same height: the font's line height unless SetRowHeight fixes it. A list that
// has the focus frames its current row with a dotted line.

#include "foundation/RowList.h"
#include "platform/ui/Control.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;

namespace tf {

// The rows behind a list control.
class RowModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        std::string text;
        int32_t data = 0;
        bool checked = false; // the row's check box (lists of style 1)
    };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<Row>& rows() const { return m_rows; }
    void insert(int index, std::string_view text, int32_t data);
    // Appends the rows at the end; or, with `sorted`, merges them in: `rows` sorted stably by their
    // upper-cased texts go each after the rows it equals. `keep` (a row index, -1 none) follows
    // its row and is returned.
    int addRows(std::vector<Row> rows, bool sorted, int keep);
    void setText(int index, std::string_view text);
    void setItemData(int index, int32_t data);
    void setChecked(int index, bool checked);
    void remove(int index);
    void clear();
    // Sorts the rows stably by their upper-cased texts; `order` receives the old index of each row.
    void sortRows(std::vector<int>& order);
    // What a row shows, when something other than its cp1252 text (the real names of a file list).
    std::function<QString(const Row&)> Shown;

private:
    std::vector<Row> m_rows;
};

// One field of a row as it is drawn: its text and its left edge in pixels of the view.
struct RowPiece {
    QString text;
    int x = 0;
};

// Draws the rows with the list's tab stops at its fixed row height.
class RowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::vector<int> tabStops;  // dialog units, a negative stop right-aligns
    int rowPx = 13;             // row height in pixels
    double dialogUnitPx = 1.25; // pixels per horizontal dialog unit
    bool checkBoxes = false;    // a check box at the left of every row
    bool cutAtEnd = false;      // a row too long for the list ends in an ellipsis (else it is clipped)
    bool framesCurrent = true;  // the current row of a focused view carries a dotted frame
    // The check box of a row drawn in `row` (pixels of the view).
    QRect checkRect(const QRect& row) const;
    // The fields of a row's text (split at its TABs) placed from `left` by the tab stops, within
    // `right`: a right-aligned field never ends past `right`, and a field that would reach into the
    // field after it is cut with an ellipsis, so that the last field stays whole; the last field
    // reaches past `right` unless cutAtEnd. A row of one field holding a blank that would reach past
    // `right` ends there instead, without its leading blanks (cut with an ellipsis when still too
    // long).
    std::vector<RowPiece> layoutRow(const QFontMetrics& fm, const QString& text, int left, int right) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// What list boxes and combo boxes share.
class ListControl : public Control, public RowList {
    Q_OBJECT
public:
    int ListCount() const override;
    std::string List(int index) const override;
    int32_t ItemData(int index) const override;
    int AddItem(std::string_view text, int32_t itemData = 0, int index = -1) override;
    // Adds many rows in one pass, as AddItem would one by one (at the end, or each at its place in a
    // sorted list) but far faster for a sorted list; no event runs, the selected row stays selected.
    // NewIndex is -1 afterwards.
    void AddRows(std::vector<RowModel::Row> rows);
    void SetList(int index, std::string_view text) override;
    void SetItemData(int index, int32_t value) override;
    void RemoveItem(int index) override;
    void Clear() override;
    int ListIndex() const override { return m_index; }
    void SetListIndex(int index) override;
    // The row the last AddItem added.
    int NewIndex() const { return m_newIndex; }
    // For the core's fillers: the width in twips, the two tab stops, and drawing off or on (no
    // events run; SetRedraw of FormUtil.h lets them run as well).
    int32_t ListWidth() const override;
    void SetListTabs(int first, int second) override { SetTabStops({first, second}); }
    void SetListRedraw(bool on) override;

    bool Sorted() const { return m_sorted; }
    // Sorting an existing list keeps its selected row.
    void SetSorted(bool sorted);
    // Clears the tab stops when empty.
    void SetTabStops(std::vector<int> dialogUnits);
    const std::vector<int>& TabStops() const { return m_delegate->tabStops; }
    // Row height in twips; 0 returns to the font's line height.
    float RowHeight() const;
    void SetRowHeight(float twips);
    void setFont(const QFont& font) override;

protected:
    explicit ListControl(Form* form);
    // Shows m_index in the widget (scrolled into view when `scroll`).
    virtual void showCurrent(bool scroll) = 0;
    // The widget's view of the rows changed its geometry (row height, font, tab stops).
    virtual void relayout() = 0;
    // The user selected a row in the widget.
    void userChose(int row);
    void fontChanged(const QFont& font);

    RowModel* m_model;
    RowDelegate* m_delegate;
    int m_index = -1;
    int m_newIndex = -1;
    bool m_sorted = false;
    bool m_syncing = false;
    float m_fixedRowTwips = 0;
};

class RowView;

// Style 1 gives every row a check box, which code reads and sets with Selected and SetSelected (no
// event runs). A user's click on a row's box, or Space on the selected row, toggles it, selects the
// row and raises ItemCheck(row), then Click (also when the row was selected already).
class ListBox : public ListControl {
    Q_OBJECT
public:
    explicit ListBox(Form* form, const Design& d = {}, Control* container = nullptr);
    // 0 standard, 1 a check box per row.
    int Style() const { return m_style; }
    void SetStyle(int style);
    // The check of a row (false for a row that does not exist).
    bool Selected(int index) const;
    void SetSelected(int index, bool checked);
    // The check box of a row in pixels of the list's viewport (empty for style 0 or no such row).
    QRect checkBoxRect(int index) const;
    // The fields of a row as the list draws them, in pixels of its viewport (none for no such row).
    std::vector<RowPiece> shownRow(int index) const;
    // Rows too long for the list end in an ellipsis, rather than being clipped at its edge.
    void SetCutLongRows(bool on);
    // What a character typed in the list does: makes current the next row whose text begins with
    // it and the characters typed just before it (the same character again goes on to the next
    // such row), scrolled into view; Click runs as for a user's selection.
    void TypeAhead(std::string_view text);
    // The row shown at the top.
    int TopIndex() const;
    void SetTopIndex(int index);
    // 0 none, 1 the sunken frame of two pixels (the default).
    void SetBorderStyle(int style);
    // Repaints every row now, as the rows and their check boxes are at this moment.
    void Refresh() override;

protected:
    void showCurrent(bool scroll) override;
    void relayout() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    RowView* m_view;

private:
    void userToggled(int row);
    int m_style = 0;
};

// A drop-down list the user chooses from (no typing).
class ComboBox : public ListControl {
    Q_OBJECT
public:
    explicit ComboBox(Form* form, const Design& d = {}, Control* container = nullptr);
    // The selected row's text, "" when none.
    std::string Text() const;

protected:
    void showCurrent(bool scroll) override;
    void relayout() override;

private:
    QComboBox* m_combo;
};

// The files of one folder matching a pattern ("*.txt;*.dat", without regard to case), sorted by
// their upper-cased names. Setting the folder or the pattern lists the files again, with no row
// selected. A row shows its file's name as it is (a name that is no UTF-8 byte for byte, as
// cp1252); its text, which List gives, is that name in cp1252 (a character cp1252 lacks is "?");
// FilePath gives the real path to open. The rows' item values are the list's own.
class FileListBox : public ListBox {
    Q_OBJECT
public:
    explicit FileListBox(Form* form, const Design& d = {}, Control* container = nullptr);
    const std::filesystem::path& Path() const { return m_path; }
    void SetPath(const std::filesystem::path& folder);
    const std::string& Pattern() const { return m_pattern; }
    void SetPattern(std::string_view pattern);
    // The selected file's name as shown, "" when none.
    std::string FileName() const { return List(ListIndex()); }
    // The real path of a row's file (its name as on disk); empty for no such row.
    std::filesystem::path FilePath(int index) const;
    void Refresh();

private:
    std::filesystem::path m_path;
    std::vector<std::string> m_names; // the names on disk; a row's item value indexes them
    std::string m_pattern = "*.*";
};

} // namespace tf
