#include "platform/ui/ListControls.h"

#include "foundation/Cp1252.h"
#include "foundation/Folders.h"
#include "foundation/LookupTable.h"
#include "foundation/TextUtil.h"
#include "platform/Desktop.h"
#include "platform/QtConvert.h"
#include "platform/ui/PainterSlots.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStylePainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <optional>

namespace tf {

// ---------------------------------------------------------------------------------------------
int RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
    const Row& r = m_rows[size_t(index.row())];
    if (role == Qt::DisplayRole) return Shown ? Shown(r) : ToQ(r.text);
    if (role == Qt::UserRole) return r.data;
    if (role == Qt::CheckStateRole) return r.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

void RowModel::insert(int index, std::string_view text, int32_t data) {
    beginInsertRows({}, index, index);
    m_rows.insert(m_rows.begin() + index, Row{std::string(text), data});
    endInsertRows();
}

int RowModel::addRows(std::vector<Row> rows, bool sorted, int keep) {
    if (rows.empty()) return keep;
    if (!sorted) {
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(rows.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        endInsertRows();
        return keep;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return UpperLess(a.text, b.text); });
    std::vector<Row> merged;
    merged.reserve(m_rows.size() + rows.size());
    size_t a = 0, b = 0;
    int kept = -1;
    while (a < m_rows.size() || b < rows.size()) {
        // An existing row goes before the new rows it equals.
        if (b == rows.size() || (a < m_rows.size() && !UpperLess(rows[b].text, m_rows[a].text))) {
            if (int(a) == keep) kept = int(merged.size());
            merged.push_back(std::move(m_rows[a++]));
        } else {
            merged.push_back(std::move(rows[b++]));
        }
    }
    beginResetModel();
    m_rows = std::move(merged);
    endResetModel();
    return kept;
}

void RowModel::setText(int index, std::string_view text) {
    m_rows[size_t(index)].text = text;
    emit dataChanged(this->index(index), this->index(index));
}

void RowModel::setItemData(int index, int32_t data) {
    m_rows[size_t(index)].data = data;
}

void RowModel::setChecked(int index, bool checked) {
    if (m_rows[size_t(index)].checked == checked) return;
    m_rows[size_t(index)].checked = checked;
    emit dataChanged(this->index(index), this->index(index), {Qt::CheckStateRole});
}

void RowModel::remove(int index) {
    beginRemoveRows({}, index, index);
    m_rows.erase(m_rows.begin() + index);
    endRemoveRows();
}

void RowModel::clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void RowModel::sortRows(std::vector<int>& order) {
    order.resize(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return UpperLess(m_rows[size_t(a)].text, m_rows[size_t(b)].text); });
    beginResetModel();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int i : order) sorted.push_back(std::move(m_rows[size_t(i)]));
    m_rows = std::move(sorted);
    endResetModel();
}

// ---------------------------------------------------------------------------------------------
namespace {

// Where the fields of a row drawn in `row` must end: two pixels in from its right edge, as the text
// begins two pixels in from its left.
int rowRight(const QRect& row) {
    return row.left() + row.width() - 2;
}

} // namespace

QRect RowDelegate::checkRect(const QRect& row) const {
    const int side = std::clamp(row.height() - 2, 9, 13);
    return QRect(row.left() + 2, row.top() + (row.height() - side) / 2, side, side);
}

std::vector<RowPiece> RowDelegate::layoutRow(const QFontMetrics& fm, const QString& text, int left, int right) const {
    const QStringList fields = text.split(QLatin1Char('\t'));
    const int gap = fm.horizontalAdvance(QLatin1Char(' '));
    std::vector<RowPiece> pieces;
    pieces.reserve(size_t(fields.size()));
    int x = left; // the end of the text before the field
    for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        const int w = fm.horizontalAdvance(f);
        int at = x;
        if (i > 0) {
            if (size_t(i - 1) < tabStops.size()) {
                const int stop = tabStops[size_t(i - 1)];
                const int stopPx = int(std::lround(std::abs(stop) * dialogUnitPx));
                // A right-aligned field keeps its place, within the row; a field that reaches past
                // its stop is put right after the text before it.
                at = stop < 0 ? std::max(left, std::min(left + stopPx, right) - w) : std::max(left + stopPx, x + gap);
            } else {
                at = x + gap;
            }
        }
        pieces.push_back({f, at});
        x = at + w;
    }
    // A row of one field that reaches past the edge, such as a group header whose blanks were
    // counted in another font than the list's: it ends at the edge, without its blanks, and when
    // its text alone is too long it is cut with an ellipsis, its beginning kept. A row of one mark
    // over and over, such as a separator's dashes, runs on to the edge.
    const QString trimmed = fields[0].trimmed();
    const bool run =
        !trimmed.isEmpty() && !trimmed.front().isLetterOrNumber() && trimmed.count(trimmed.front()) == trimmed.size();
    if (pieces.size() == 1 && !run && x > right) {
        RowPiece& p = pieces[0];
        p.text = p.text.trimmed();
        const int w = fm.horizontalAdvance(p.text);
        if (w <= right - left) {
            p.x = right - w;
        } else {
            p.x = left;
            p.text = fm.elidedText(p.text, Qt::ElideRight, right - left);
        }
        return pieces;
    }
    // From the last field back, each field ends before the next one begins (the row's end for the
    // last, when cut there).
    int limit = cutAtEnd ? right : INT_MAX;
    for (size_t i = pieces.size(); i-- > 0;) {
        RowPiece& p = pieces[i];
        const int room = limit - p.x;
        if (room <= 0)
            p.text.clear();
        else if (fm.horizontalAdvance(p.text) > room)
            p.text = fm.elidedText(p.text, Qt::ElideRight, room);
        limit = std::min(limit, p.x - gap);
    }
    return pieces;
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
    painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter->setFont(option.font);
    painter->setClipRect(option.rect);
    const QFontMetrics fm(option.font);
    int x0 = option.rect.left() + 2;
    if (checkBoxes) {
        // The box keeps the window's colours on a selected row, as the list's own check boxes do.
        const QRect box = checkRect(option.rect);
        painter->fillRect(box, pal.brush(QPalette::Base));
        painter->setPen(pal.color(QPalette::Text));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            const QRectF in = QRectF(box).adjusted(2.5, 2.5, -2.5, -2.5);
            const QPointF tick[] = {{in.left(), in.top() + in.height() * 0.5},
                                    {in.left() + in.width() * 0.38, in.bottom()},
                                    {in.right(), in.top()}};
            QPen pen(pal.color(QPalette::Text), 2);
            painter->setPen(pen);
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->drawPolyline(tick, 3);
        }
        x0 = box.right() + 4;
        painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    }
    const int baseline = option.rect.top() + (option.rect.height() - fm.height()) / 2 + fm.ascent();
    for (const RowPiece& piece : layoutRow(fm, index.data(Qt::DisplayRole).toString(), x0, rowRight(option.rect)))
        painter->drawText(piece.x, baseline, piece.text);
    // The current row of a list that has the focus carries a dotted frame, however the focus came
    // (the style draws its own only after a key moved the focus).
    if (framesCurrent && (option.state & QStyle::State_HasFocus)) {
        painter->setPen(
            QPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Rows span the whole list, so that the right-aligned field and the selection reach its edge.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    return QSize(view ? view->viewport()->width() : option.rect.width(), rowPx);
}

// ---------------------------------------------------------------------------------------------
namespace {

// The line height the designs' lists have for the font (8, 10 and 12 points give 13, 16 and 19
// pixels at 96 dpi), or the font's own when that is taller.
int fontRowPx(const QFont& f) {
    const double px = f.pointSizeF() > 0 ? f.pointSizeF() * 20 / TwpY : f.pixelSize();
    return std::max(QFontMetrics(f).height(), int(std::lround(px * 1.2)));
}

// The average character width of the font as dialog units measure it.
double dialogUnitPx(const QFont& f) {
    const QFontMetricsF fm(f);
    const double avg =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    return std::round(avg) / 4.0;
}

} // namespace

ListControl::ListControl(Form* form) : Control(form), m_model(new RowModel(this)), m_delegate(new RowDelegate(this)) {}

int ListControl::ListCount() const {
    return int(m_model->rows().size());
}

std::string ListControl::List(int index) const {
    return index >= 0 && index < ListCount() ? m_model->rows()[size_t(index)].text : std::string();
}

int32_t ListControl::ItemData(int index) const {
    return index >= 0 && index < ListCount() ? m_model->rows()[size_t(index)].data : 0;
}

int ListControl::AddItem(std::string_view text, int32_t itemData, int index) {
    const auto& rows = m_model->rows();
    if (m_sorted) {
        auto it = std::upper_bound(rows.begin(), rows.end(), text,
                                   [](std::string_view t, const RowModel::Row& r) { return UpperLess(t, r.text); });
        index = int(it - rows.begin());
    } else if (index < 0 || index > ListCount()) {
        index = ListCount();
    }
    m_syncing = true;
    m_model->insert(index, text, itemData);
    if (m_index >= index) ++m_index;
    showCurrent(false);
    m_syncing = false;
    m_newIndex = index;
    return index;
}

void ListControl::AddRows(std::vector<RowModel::Row> rows) {
    m_syncing = true;
    m_index = m_model->addRows(std::move(rows), m_sorted, m_index);
    m_newIndex = -1;
    showCurrent(false);
    m_syncing = false;
}

void ListControl::SetList(int index, std::string_view text) {
    if (index >= 0 && index < ListCount()) m_model->setText(index, text);
}

void ListControl::SetItemData(int index, int32_t value) {
    if (index >= 0 && index < ListCount()) m_model->setItemData(index, value);
}

void ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) return;
    m_syncing = true;
    if (m_index == index)
        m_index = -1;
    else if (m_index > index)
        --m_index;
    m_model->remove(index);
    showCurrent(false);
    m_syncing = false;
}

void ListControl::Clear() {
    m_syncing = true;
    m_index = -1;
    m_newIndex = -1;
    m_model->clear();
    showCurrent(false);
    m_syncing = false;
}

void ListControl::SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) index = -1;
    if (index == m_index) return;
    m_index = index;
    m_syncing = true;
    showCurrent(true);
    m_syncing = false;
    emit Click();
}

void ListControl::userChose(int row) {
    if (m_syncing) return;
    if (row < -1 || row >= ListCount()) row = -1;
    if (row == m_index) return;
    m_index = row;
    emit Click();
}

void ListControl::SetSorted(bool sorted) {
    m_sorted = sorted;
    if (!sorted || ListCount() < 2) return;
    std::vector<int> order;
    m_syncing = true;
    m_model->sortRows(order);
    if (m_index >= 0) m_index = int(std::find(order.begin(), order.end(), m_index) - order.begin());
    showCurrent(false);
    m_syncing = false;
}

int32_t ListControl::ListWidth() const {
    return int32_t(std::lround(Width()));
}

void ListControl::SetListRedraw(bool on) {
    if (!widget()) return;
    widget()->setUpdatesEnabled(on);
    if (on) widget()->update();
}

void ListControl::SetTabStops(std::vector<int> dialogUnits) {
    m_delegate->tabStops = std::move(dialogUnits);
    relayout();
}

float ListControl::RowHeight() const {
    return float(m_delegate->rowPx) * TwpY;
}

void ListControl::SetRowHeight(float twips) {
    m_fixedRowTwips = twips;
    m_delegate->rowPx = twips > 0 ? std::max(1, int(std::lround(twips / TwpY))) : fontRowPx(font());
    relayout();
}

void ListControl::setFont(const QFont& f) {
    Control::setFont(f);
    fontChanged(f);
}

void ListControl::fontChanged(const QFont& f) {
    m_delegate->dialogUnitPx = dialogUnitPx(f);
    if (m_fixedRowTwips <= 0) m_delegate->rowPx = fontRowPx(f);
    relayout();
}

// ---------------------------------------------------------------------------------------------
class RowView : public QListView {
public:
    void layoutNow() { executeDelayedItemsLayout(); }
};

ListBox::ListBox(Form* form, const Design& d, Control* container) : ListControl(form), m_view(new RowView()) {
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setUniformItemSizes(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTextElideMode(Qt::ElideNone);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_view->setLineWidth(2);
    m_view->setAutoFillBackground(true);
    attach(m_view, container, false, m_view->viewport());
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { userChose(current.isValid() ? current.row() : -1); });
    // A new top row is a new set of swatches to paint beside the rows.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [] { WakePainter(); });
    fontChanged(m_view->font());
    design(d);
}

void ListBox::SetStyle(int style) {
    m_style = style == 1 ? 1 : 0;
    m_delegate->checkBoxes = m_style == 1;
    m_view->viewport()->update();
}

bool ListBox::Selected(int index) const {
    return index >= 0 && index < ListCount() && m_model->rows()[size_t(index)].checked;
}

void ListBox::SetSelected(int index, bool checked) {
    if (index >= 0 && index < ListCount()) m_model->setChecked(index, checked);
}

void ListBox::Refresh() {
    // The rows and their check boxes lie in the viewport: that is what is repainted, whole.
    m_view->viewport()->repaint();
}

QRect ListBox::checkBoxRect(int index) const {
    if (m_style != 1 || index < 0 || index >= ListCount()) return {};
    m_view->layoutNow();
    const QRect row = m_view->visualRect(m_model->index(index));
    return row.isValid() ? m_delegate->checkRect(row) : QRect();
}

std::vector<RowPiece> ListBox::shownRow(int index) const {
    if (index < 0 || index >= ListCount()) return {};
    m_view->layoutNow();
    const QRect row = m_view->visualRect(m_model->index(index));
    const int left = m_style == 1 ? m_delegate->checkRect(row).right() + 4 : row.left() + 2;
    return m_delegate->layoutRow(QFontMetrics(m_view->font()), m_model->index(index).data(Qt::DisplayRole).toString(),
                                 left, rowRight(row));
}

void ListBox::SetCutLongRows(bool on) {
    m_delegate->cutAtEnd = on;
    m_view->viewport()->update();
}

void ListBox::userToggled(int row) {
    m_model->setChecked(row, !m_model->rows()[size_t(row)].checked);
    m_index = row;
    m_syncing = true;
    showCurrent(false);
    m_syncing = false;
    emit ItemCheck(row);
    emit Click();
}

bool ListBox::eventFilter(QObject* watched, QEvent* event) {
    if (m_style != 1 || !m_view->isEnabled()) return ListControl::eventFilter(watched, event);
    const QEvent::Type t = event->type();
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) && watched == m_view->viewport()) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex at = m_view->indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && at.isValid() &&
            m_delegate->checkRect(m_view->visualRect(at)).contains(e->position().toPoint())) {
            // The press is the list's own: the box toggles, and the view does not select on its own.
            if (t == QEvent::MouseButtonPress) ListControl::eventFilter(watched, event);
            m_view->setFocus(Qt::MouseFocusReason);
            userToggled(at.row());
            return true;
        }
    }
    if (t == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && watched == m_view) {
        if (ListControl::eventFilter(watched, event)) return true;
        if (m_index >= 0) userToggled(m_index);
        return true;
    }
    return ListControl::eventFilter(watched, event);
}

void ListBox::showCurrent(bool scroll) {
    QItemSelectionModel* sel = m_view->selectionModel();
    const QModelIndex cur = sel->currentIndex();
    if (m_index < 0) {
        if (cur.isValid() || sel->hasSelection()) {
            sel->clearSelection();
            sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        }
        return;
    }
    const QModelIndex want = m_model->index(m_index);
    if (cur != want || !sel->isSelected(want)) sel->setCurrentIndex(want, QItemSelectionModel::ClearAndSelect);
    if (scroll) {
        m_view->layoutNow();
        m_view->scrollTo(want);
    }
}

void ListBox::relayout() {
    m_view->doItemsLayout();
}

void ListBox::TypeAhead(std::string_view text) {
    m_view->keyboardSearch(ToQ(text));
}

int ListBox::TopIndex() const {
    m_view->layoutNow();
    return ListCount() == 0 ? 0 : m_view->verticalScrollBar()->value();
}

void ListBox::SetTopIndex(int index) {
    m_view->layoutNow();
    m_view->verticalScrollBar()->setValue(std::max(0, index));
}

void ListBox::SetBorderStyle(int style) {
    if (style)
        m_view->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else
        m_view->setFrameStyle(QFrame::NoFrame);
    m_view->setLineWidth(style ? 2 : 0);
}

// ---------------------------------------------------------------------------------------------
namespace {

// A drop-down's list (a view in a pop-up frame) takes longer to build than the rest of the window's
// controls together, and nothing needs it before it drops down: it is built then, with the rows'
// delegate, and takes the box's font. (QComboBox builds it on its first font change, which every
// control gets when it is set up; nothing here asks the box for its size hint, which that resets.)
//
// A row too long for the box ends in an ellipsis, in the box and in its list; the list grows with
// its rows to the right edge of the box's window at most (never past the screen's), so that one long
// row never opens it as wide as the screen.
class DropDown : public QComboBox {
public:
    explicit DropDown(QAbstractItemDelegate* delegate) : m_delegate(delegate) {}
    bool ListBuilt() const { return m_built; }
    void showPopup() override {
        if (!m_built) setItemDelegate(m_delegate);
        m_built = true;
        QComboBox::showPopup();
        QWidget* popup = view()->window();
        if (!popup || popup == window()) return;
        const QRect box(mapToGlobal(QPoint(0, 0)), size());
        const QRect own = window()->geometry();
        int right = std::max(box.right(), own.right());
        if (const QScreen* s = screen()) right = std::min(right, s->availableGeometry().right());
        const int widest = std::max(box.width(), right - box.left() + 1);
        if (QRect g = popup->geometry(); g.width() > widest) {
            g.setWidth(widest);
            g.moveLeft(box.left());
            popup->setGeometry(g);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width() - 2);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange && !m_built)
            QWidget::changeEvent(event);
        else
            QComboBox::changeEvent(event);
    }

private:
    QAbstractItemDelegate* m_delegate;
    bool m_built = false;
};

} // namespace

ComboBox::ComboBox(Form* form, const Design& d, Control* container)
    : ListControl(form), m_combo(new DropDown(m_delegate)) {
    // The highlight alone marks the current row of the list that drops down, as a menu's: a dotted
    // frame there would run through the accents of its capitals.
    m_delegate->cutAtEnd = true;
    m_delegate->framesCurrent = false;
    m_combo->setModel(m_model);
    m_combo->setEditable(false);
    m_combo->setFocusPolicy(Qt::StrongFocus);
    m_combo->setMaxVisibleItems(16);
    attach(m_combo, container, false);
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this](int row) { userChose(row); });
    fontChanged(m_combo->font());
    design(d);
}

std::string ComboBox::Text() const {
    return List(ListIndex());
}

void ComboBox::showCurrent(bool) {
    if (m_combo->currentIndex() != m_index) m_combo->setCurrentIndex(m_index);
}

void ComboBox::relayout() {
    if (static_cast<DropDown*>(m_combo)->ListBuilt()) m_combo->view()->doItemsLayout();
}

// ---------------------------------------------------------------------------------------------
namespace {

bool matchesPattern(const std::string& name, const std::string& pattern) {
    const std::string upper = UCase(name);
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        const std::string p = UCase(TrimStr(std::string_view(pattern).substr(start, end - start)));
        if (p == "*.*" || p == "*" || (!p.empty() && LikeMatch(upper, p))) return true;
        start = end + 1;
    }
    return false;
}

// A name on disk read as UTF-8; nothing when it is no UTF-8.
std::optional<QString> utf8Name(const std::string& onDisk) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString u = utf8(QByteArrayView(onDisk.data(), qsizetype(onDisk.size())));
    if (utf8.hasError()) return std::nullopt;
    return u;
}

// A name on disk as a row's cp1252 text: UTF-8 letter by letter as cp1252 writes it, other bytes
// kept as they are.
std::string shownName(const std::string& onDisk) {
    const std::optional<QString> u = utf8Name(onDisk);
    return u ? Utf16ToCp1252Letters(u->toStdU16String()) : onDisk;
}

} // namespace

FileListBox::FileListBox(Form* form, const Design& d, Control* container) : ListBox(form, d, container) {
    m_model->Shown = [this](const RowModel::Row& row) {
        if (row.data < 0 || size_t(row.data) >= m_names.size()) return ToQ(row.text);
        std::optional<QString> u = utf8Name(m_names[size_t(row.data)]);
        if (!u) return ToQ(row.text);
        // No control character reaches a row.
        for (QChar& c : *u)
            if (c.category() == QChar::Other_Control) c = u'?';
        return *u;
    };
}

void FileListBox::SetPath(const std::filesystem::path& folder) {
    m_path = folder;
    Refresh();
}

void FileListBox::SetPattern(std::string_view pattern) {
    m_pattern = pattern;
    Refresh();
}

void FileListBox::Refresh() {
    Clear();
    m_names.clear();
    if (m_path.empty()) return;
    std::vector<std::pair<std::string, int>> shown;
    for (std::string& name : ListDir(m_path)) {
        std::string text = shownName(name);
        if (!matchesPattern(text, m_pattern)) continue;
        shown.emplace_back(std::move(text), int(m_names.size()));
        m_names.push_back(std::move(name));
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return UpperLess(a.first, b.first); });
    for (const auto& [text, i] : shown) AddItem(text, i);
}

std::filesystem::path FileListBox::FilePath(int index) const {
    if (index < 0 || index >= ListCount()) return {};
    const int32_t i = ItemData(index);
    return i >= 0 && size_t(i) < m_names.size() ? m_path / m_names[size_t(i)] : std::filesystem::path();
}

} // namespace tf
