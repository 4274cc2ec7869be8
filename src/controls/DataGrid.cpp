/*
 * Builds a read-only grid widget from a main table view and an overlay view of the frozen columns,
 * which share one model and one selection model, plus a painted footer row and an outer horizontal
 * scroll bar. The Private struct holds every part, and two flags, syncing and structureBusy, stop
 * feedback loops between header signals, selection changes and dataset cursor moves. The current
 * row travels both ways: a user move in the selection model calls setRecNo on the dataset, and the
 * dataset's currentChanged calls syncViewToDataSet, which moves the selection back. Changes to the
 * main header's widths, order or hidden columns go through syncFrozen, which copies order, widths
 * and the first N visible columns into the overlay and then places it. Footer texts are cached in
 * footerShown and rebuilt by ensureFooter only after invalidateFooter marks them dirty.
 */
#include "controls/DataGrid.h"

#include "controls/DataGridModel.h"
#include "controls/DataGrid_p.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Format.h"

#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

struct DataGrid::Private
{
    // One slot per column: None shows nothing, Text shows its text, and Sum is computed from the
    // dataset when the cache is rebuilt.
    struct Footer
    {
        FooterKind kind = FooterKind::None;
        QString text;
    };

    DataGrid *q = nullptr;
    // All three options are on by default, and the constructor applies them through setOptions.
    Options options = Options(TitleButtons | CheckBoxColumns | FrozenColumns);
    DataGridModel *model = nullptr;
    DataGridView *view = nullptr;
    QTableView *frozen = nullptr;
    RowIndicatorHeader *indicator = nullptr;
    CheckBoxDelegate *delegate = nullptr;
    DataGridFooter *footer = nullptr;
    QScrollBar *hbar = nullptr;
    // QPointer turns null when the dataset is destroyed, so the !dataSet checks also cover a
    // deleted dataset.
    QPointer<ClientDataSet> dataSet;
    // Kept so that setDataSet can disconnect exactly the previous dataset's signals and nothing
    // else.
    QList<QMetaObject::Connection> dataSetConnections;

    // frozenCount is the requested count; frozenWidth is the pixel width of the columns actually
    // frozen, as computed by syncFrozen, and 0 hides the overlay.
    int frozenCount = 0;
    int frozenWidth = 0;
    QList<bool> frozenColumns; // per column: shown by the overlay
    bool footerVisible = false;
    QList<Footer> footers;
    // Mutable so that the const footerText and paintFooter can refill the cache.
    mutable QStringList footerShown;
    mutable bool footerDirty = true;
    bool structureBusy = false; // rows are being inserted, removed or reset
    bool syncing = false;       // the grid itself moves the selection or the headers

    static void configure(QTableView *v);
    // value() makes an index past the list, such as a column added before syncFrozen runs again,
    // count as not frozen.
    bool isFrozen(int column) const { return frozenColumns.value(column, false); }
    int firstVisibleColumn() const;
    void syncFrozen();
    void placeFrozen();
    void syncViewToDataSet();
    void invalidateFooter();
    void ensureFooter() const;
    QString footerValue(int column) const;
    QRect footerCellRect(int column) const;
    void paintFooter(QPainter &p) const;
};

// Applied to both views so they behave alike: whole-row single selection, no editing, pixel
// horizontal scrolling and fixed row heights.
void DataGrid::Private::configure(QTableView *v)
{
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    v->setTabKeyNavigation(false);
    v->setSortingEnabled(false);
    v->setCornerButtonEnabled(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setMinimumSectionSize(1);
    QHeaderView *h = v->horizontalHeader();
    h->setHighlightSections(false);
    h->setMinimumSectionSize(1);
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
}

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->model = new DataGridModel(this);
    d->delegate = new CheckBoxDelegate(this);

    d->view = new DataGridView(this);
    d->view->setObjectName(QStringLiteral("GridView"));
    // The replacement vertical header draws the marker of the current row.
    d->indicator = new RowIndicatorHeader(d->view);
    d->view->setVerticalHeader(d->indicator);
    d->view->setModel(d->model);
    d->view->setItemDelegate(d->delegate);
    Private::configure(d->view);
    // The grid's own scroll bar sits under the footer.
    d->view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->view->horizontalHeader()->setSectionsMovable(true);
    // The view calls this to learn which columns the overlay covers.
    d->view->isFrozen = [this](int column) { return d->isFrozen(column); };
    setFocusProxy(d->view);

    // The frozen columns: a second view over the same model and selection,
    // laid over the left part of the main one.
    d->frozen = new QTableView(d->view);
    d->frozen->setObjectName(QStringLiteral("FrozenView"));
    d->frozen->setModel(d->model);
    d->frozen->setItemDelegate(d->delegate);
    // With a shared selection model, a row selected in either view is selected in both, and
    // currentRowChanged comes from one source.
    d->frozen->setSelectionModel(d->view->selectionModel());
    Private::configure(d->frozen);
    // The overlay has no row indicator of its own; placeFrozen puts it to the right of the main
    // view's indicator.
    d->frozen->verticalHeader()->hide();
    d->frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->frozen->setFrameShape(QFrame::NoFrame);
    d->frozen->setFocusPolicy(Qt::ClickFocus);
    // Keyboard focus that reaches the overlay passes on to the main view.
    d->frozen->setFocusProxy(d->view);
    d->frozen->horizontalHeader()->setSectionsMovable(false);
    d->frozen->hide();

    d->footer = new DataGridFooter(this);
    d->footer->setObjectName(QStringLiteral("Footer"));
    // The footer widget hands all its painting to paintFooter.
    d->footer->paint = [this](QPainter &p) { d->paintFooter(p); };
    d->footer->hide();

    d->hbar = new QScrollBar(Qt::Horizontal, this);
    d->hbar->setObjectName(QStringLiteral("HorizontalScrollBar"));
    d->hbar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->view, 1);
    layout->addWidget(d->footer);
    layout->addWidget(d->hbar);

    QScrollBar *inner = d->view->horizontalScrollBar();
    // The outer bar copies the inner bar's range and steps and shows only when the content is
    // wider than the viewport, that is when max > min.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        d->hbar->setRange(min, max);
        d->hbar->setPageStep(inner->pageStep());
        d->hbar->setSingleStep(inner->singleStep());
        d->hbar->setVisible(max > min);
    });
    // Values are mirrored both ways; setValue emits valueChanged only on a real change, so the
    // pair does not loop.
    connect(inner, &QScrollBar::valueChanged, d->hbar, &QScrollBar::setValue);
    connect(d->hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // Footer cells follow section viewport positions, so a sideways scroll needs a repaint.
    connect(inner, &QScrollBar::valueChanged, d->footer, qOverload<>(&QWidget::update));
    // The vertical positions of both views are kept in step both ways, so the frozen rows line up
    // with the scrolling ones.
    connect(d->view->verticalScrollBar(), &QScrollBar::valueChanged, d->frozen->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(d->frozen->verticalScrollBar(), &QScrollBar::valueChanged, d->view->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(d->frozen->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (v != 0) // the overlay never scrolls sideways
            d->frozen->horizontalScrollBar()->setValue(0);
    });
    // Any change of the view's geometry re-places the overlay and repaints the footer.
    d->view->geometryChanged = [this] {
        d->placeFrozen();
        d->footer->update();
    };

    QHeaderView *mh = d->view->horizontalHeader();
    QHeaderView *fh = d->frozen->horizontalHeader();
    // A user resize writes the width back into the model column. Size 0 is what hiding a section
    // reports, so a hidden column keeps its last width.
    connect(mh, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (size > 0 && column < d->model->columns().size())
            d->model->column(column).width = size;
        // Skipped while syncing, because setColumns and syncFrozen resize sections themselves.
        if (!d->syncing)
            d->syncFrozen();
        d->footer->update();
    });
    connect(mh, &QHeaderView::sectionMoved, this, [this] {
        if (!d->syncing)
            d->syncFrozen();
        d->footer->update();
    });
    // A resize in the overlay goes to the main header, whose handler then runs syncFrozen and
    // updates frozenWidth. Resizes made by syncFrozen itself are ignored here.
    connect(fh, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!d->syncing && size > 0)
            d->view->horizontalHeader()->resizeSection(column, size);
    });
    // Clicks from either header carry a logical index, which maps straight to the column's
    // fieldName.
    auto clicked = [this](int column) {
        if ((d->options & TitleButtons) && column >= 0 && column < d->model->columns().size())
            Q_EMIT titleClicked(d->model->columns().at(column).fieldName);
    };
    connect(mh, &QHeaderView::sectionClicked, this, clicked);
    connect(fh, &QHeaderView::sectionClicked, this, clicked);
    auto doubleClicked = [this](const QModelIndex &index) { Q_EMIT rowDoubleClicked(index.row()); };
    connect(d->view, &QAbstractItemView::doubleClicked, this, doubleClicked);
    connect(d->frozen, &QAbstractItemView::doubleClicked, this, doubleClicked);

    // The current row: the user's moves go to the dataset; moves that come
    // from inserted or removed rows do not.
    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Ignored while the grid moves the selection itself, during row inserts, removals
                // or resets, without a dataset, or for a cleared selection.
                if (d->syncing || d->structureBusy || !d->dataSet || !current.isValid())
                    return;
                d->dataSet->setRecNo(current.row());
                // Reads recNo back instead of using row, so the marker shows the cursor the
                // dataset holds after the call.
                d->indicator->setCurrentRow(d->dataSet->recNo());
            });
    // At the end of a structure change, the row under the current index may have shifted, so the
    // selection is set again from the dataset's cursor.
    d->model->structureChanging = [this](bool busy) {
        d->structureBusy = busy;
        if (!busy)
            d->syncViewToDataSet();
    };

    // The default is the font height plus 6 px; for example, a 16 px font gives 22 px rows and a
    // 24 px footer.
    setRowHeight(fontMetrics().height() + 6);
    setOptions(d->options);
}

// The callbacks capture this; d is destroyed before QWidget deletes the children, so they are
// cleared to keep those children from calling into a freed Private.
DataGrid::~DataGrid()
{
    d->model->structureChanging = nullptr;
    d->view->geometryChanged = nullptr;
    d->footer->paint = nullptr;
}

DataGrid::Options DataGrid::options() const
{
    return d->options;
}

void DataGrid::setOptions(Options options)
{
    d->options = options;
    d->model->setCheckBoxes(options & CheckBoxColumns);
    d->view->horizontalHeader()->setSectionsClickable(options & TitleButtons);
    d->frozen->horizontalHeader()->setSectionsClickable(options & TitleButtons);
    // Runs again because the FrozenColumns flag decides how many columns the overlay takes.
    d->syncFrozen();
    d->view->viewport()->update();
}

// Swaps the dataset. The five change signals only mark the footer sums dirty, and currentChanged
// moves the selection.
void DataGrid::setDataSet(ClientDataSet *dataSet)
{
    for (const auto &c : std::as_const(d->dataSetConnections))
        disconnect(c);
    d->dataSetConnections.clear();
    d->dataSet = dataSet;
    d->model->setDataSet(dataSet);
    if (dataSet) {
        d->dataSetConnections << connect(dataSet, &ClientDataSet::currentChanged, this,
                                         [this] { d->syncViewToDataSet(); });
        auto footerChanged = [this] { d->invalidateFooter(); };
        d->dataSetConnections << connect(dataSet, &ClientDataSet::modelReset, this, footerChanged);
        d->dataSetConnections << connect(dataSet, &ClientDataSet::rowsAppended, this, footerChanged);
        d->dataSetConnections << connect(dataSet, &ClientDataSet::rowRemoved, this, footerChanged);
        d->dataSetConnections << connect(dataSet, &ClientDataSet::valueChanged, this, footerChanged);
        d->dataSetConnections << connect(dataSet, &ClientDataSet::fieldsChanged, this, footerChanged);
    }
    // Also runs for nullptr, which clears the selection, the marker and the footer sums.
    d->invalidateFooter();
    d->syncViewToDataSet();
}

ClientDataSet *DataGrid::dataSet() const
{
    return d->dataSet;
}

// --- columns -----------------------------------------------------------------

void DataGrid::setColumns(const QList<DataGridColumn> &columns)
{
    // Keeps the sectionResized and sectionMoved handlers from running syncFrozen halfway through
    // the setup; syncFrozen runs once at the end.
    d->syncing = true;
    d->model->setColumns({}); // forget the old sections with their order
    d->model->setColumns(columns);
    QHeaderView *h = d->view->horizontalHeader();
    for (int i = 0; i < columns.size(); ++i) {
        // Negative widths become 0.
        h->resizeSection(i, std::max(columns.at(i).width, 0));
        d->view->setColumnHidden(i, !columns.at(i).visible);
    }
    d->syncing = false;
    // One empty footer per new column, so footer indexes match the new column list.
    d->footers = QList<Private::Footer>(columns.size());
    d->invalidateFooter();
    d->syncFrozen();
    d->syncViewToDataSet();
}

int DataGrid::columnCount() const
{
    return int(d->model->columns().size());
}

DataGridColumn DataGrid::column(int index) const
{
    return d->model->columns().value(index);
}

// The first match wins when field names repeat.
int DataGrid::columnIndex(QStringView fieldName) const
{
    const auto &columns = d->model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (fieldName.compare(columns.at(i).fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Walks the visual positions and maps each to its logical index; hidden columns are included with
// their stored width.
QList<DataGridColumn> DataGrid::columnsInDisplayOrder() const
{
    QList<DataGridColumn> list;
    const QHeaderView *h = d->view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        list << column(h->logicalIndex(v));
    return list;
}

int DataGrid::displayPosition(int index) const
{
    if (index < 0 || index >= columnCount())
        return -1;
    return d->view->horizontalHeader()->visualIndex(index);
}

int DataGrid::columnAt(int position) const
{
    if (position < 0 || position >= columnCount())
        return -1;
    return d->view->horizontalHeader()->logicalIndex(position);
}

// Positions are visual; the resulting sectionMoved signal brings the overlay into line.
void DataGrid::moveColumn(int fromPosition, int toPosition)
{
    const int n = columnCount();
    if (fromPosition < 0 || fromPosition >= n || toPosition < 0 || toPosition >= n)
        return;
    d->view->horizontalHeader()->moveSection(fromPosition, toPosition);
}

QString DataGrid::columnTitle(int index) const
{
    return column(index).title;
}

void DataGrid::setColumnTitle(int index, const QString &title)
{
    d->model->setColumnTitle(index, title);
}

int DataGrid::columnWidth(int index) const
{
    return column(index).width;
}

// A hidden column only stores the width; setColumnVisible applies it when the column is shown.
void DataGrid::setColumnWidth(int index, int width)
{
    if (index < 0 || index >= columnCount())
        return;
    width = std::max(width, 0);
    d->model->column(index).width = width;
    if (!d->view->isColumnHidden(index))
        d->view->horizontalHeader()->resizeSection(index, width);
}

bool DataGrid::isColumnVisible(int index) const
{
    return column(index).visible;
}

void DataGrid::setColumnVisible(int index, bool visible)
{
    if (index < 0 || index >= columnCount())
        return;
    d->model->column(index).visible = visible;
    d->view->setColumnHidden(index, !visible);
    // Showing a column resizes its section to the stored width.
    if (visible)
        d->view->horizontalHeader()->resizeSection(index, d->model->columns().at(index).width);
    d->syncFrozen();
    d->footer->update();
}

// --- frozen columns ------------------------------------------------------------

int DataGrid::frozenColumnCount() const
{
    return d->frozenCount;
}

void DataGrid::setFrozenColumnCount(int count)
{
    // A count larger than the number of visible columns simply freezes all visible columns.
    d->frozenCount = std::max(count, 0);
    d->syncFrozen();
}

// Returns the logical index of the leftmost column on screen, or -1 when there are no columns or
// all are hidden.
int DataGrid::Private::firstVisibleColumn() const
{
    const QHeaderView *h = view->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l))
            return l;
    }
    return -1;
}

void DataGrid::Private::syncFrozen()
{
    QHeaderView *mh = view->horizontalHeader();
    QHeaderView *fh = frozen->horizontalHeader();
    // With FrozenColumns off, nothing is frozen and the overlay hides.
    const int wanted = (options & FrozenColumns) ? frozenCount : 0;
    // The previous flag is restored instead of cleared, so a caller that was already syncing stays
    // protected.
    const bool was = syncing;
    syncing = true;
    frozenColumns = QList<bool>(mh->count(), false);
    int width = 0;
    int taken = 0;
    for (int v = 0; v < mh->count() && v < fh->count(); ++v) {
        const int l = mh->logicalIndex(v);
        const int at = fh->visualIndex(l);
        // For example, if the main order is logical [2,0,1] and the overlay has logical 2 at
        // position 2, it is moved to position 0.
        if (at != v && at >= 0)
            fh->moveSection(at, v); // the overlay keeps the main view's order
        // Hidden columns do not count. With wanted 2 and columns A hidden, B, C, D, the overlay
        // freezes B and C, and its width is B+C.
        const bool keep = !mh->isSectionHidden(l) && taken < wanted;
        fh->setSectionHidden(l, !keep);
        if (keep) {
            ++taken;
            width += mh->sectionSize(l);
            if (fh->sectionSize(l) != mh->sectionSize(l))
                fh->resizeSection(l, mh->sectionSize(l));
            frozenColumns[l] = true;
        }
    }
    syncing = was;
    frozenWidth = width;
    view->frozenWidth = width;
    frozen->setVisible(width > 0);
    placeFrozen();
    footer->update();
}

void DataGrid::Private::placeFrozen()
{
    if (frozenWidth <= 0)
        return;
    const int fw = view->frameWidth();
    const int headerHeight = view->horizontalHeader()->height();
    frozen->horizontalHeader()->setFixedHeight(headerHeight);
    // The overlay starts after the frame and the row indicator and its top is at the frame, so it
    // covers the header too; it is capped at the viewport width.
    const int left = fw + (view->verticalHeader()->isHidden() ? 0 : view->verticalHeader()->width());
    frozen->setGeometry(left, fw, std::min(frozenWidth, view->viewport()->width()),
                        view->viewport()->height() + headerHeight);
    // Re-aligns the vertical position, because resizing the overlay changes its own scroll range.
    frozen->verticalScrollBar()->setValue(view->verticalScrollBar()->value());
}

// --- current row -----------------------------------------------------------------

void DataGrid::Private::syncViewToDataSet()
{
    // The structureChanging callback calls this again once the change ends.
    if (structureBusy)
        return;
    QItemSelectionModel *sm = view->selectionModel();
    const int row = dataSet ? dataSet->recNo() : -1;
    const bool was = syncing;
    syncing = true;
    // With no dataset or a cursor outside the rows, the selection and the marker are cleared.
    if (row < 0 || row >= model->rowCount()) {
        sm->clear();
        indicator->setCurrentRow(-1);
    } else {
        // Keeps the current column if it is shown, else uses the first visible one, else column 0;
        // col stays -1 only when there are no columns, and then only the marker moves.
        int col = sm->currentIndex().column();
        if (col < 0 || view->isColumnHidden(col))
            col = firstVisibleColumn();
        if (col < 0 && model->columnCount() > 0)
            col = 0;
        if (col >= 0) {
            const QModelIndex index = model->index(row, col);
            // Set only when it differs, so no redundant currentRowChanged is emitted; syncing
            // already stops it from reaching setRecNo.
            if (sm->currentIndex() != index || !sm->isRowSelected(row, {}))
                sm->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->scrollTo(index);
        }
        indicator->setCurrentRow(row);
    }
    syncing = was;
}

int DataGrid::currentRow() const
{
    return d->dataSet ? d->dataSet->recNo() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    if (d->dataSet)
        d->dataSet->setRecNo(row);
}

int DataGrid::rowHeight() const
{
    return d->view->verticalHeader()->defaultSectionSize();
}

void DataGrid::setRowHeight(int height)
{
    // Both views get the same height so the frozen rows line up; the footer is 2 px taller.
    height = std::max(height, 1);
    d->view->verticalHeader()->setDefaultSectionSize(height);
    d->frozen->verticalHeader()->setDefaultSectionSize(height);
    d->footer->setFixedHeight(height + 2);
}

QString DataGrid::cellText(int row, int index) const
{
    return d->model->data(d->model->index(row, index), Qt::DisplayRole).toString();
}

QTableView *DataGrid::view() const
{
    return d->view;
}

QTableView *DataGrid::frozenView() const
{
    return d->frozen;
}

QWidget *DataGrid::footer() const
{
    return d->footer;
}

QScrollBar *DataGrid::horizontalScrollBar() const
{
    return d->hbar;
}

// --- footer ------------------------------------------------------------------------

bool DataGrid::isFooterVisible() const
{
    return d->footerVisible;
}

void DataGrid::setFooterVisible(bool visible)
{
    d->footerVisible = visible;
    d->footer->setVisible(visible);
}

void DataGrid::setFooterText(int index, const QString &text)
{
    // footers is sized to the columns by setColumns and clearFooters, so this bound matches
    // columnCount.
    if (index < 0 || index >= d->footers.size())
        return;
    d->footers[index] = {FooterKind::Text, text};
    d->invalidateFooter();
}

void DataGrid::setFooterSum(int index)
{
    if (index < 0 || index >= d->footers.size())
        return;
    d->footers[index] = {FooterKind::Sum, QString()};
    d->invalidateFooter();
}

void DataGrid::clearFooter(int index)
{
    if (index < 0 || index >= d->footers.size())
        return;
    d->footers[index] = {};
    d->invalidateFooter();
}

void DataGrid::clearFooters()
{
    d->footers = QList<Private::Footer>(columnCount());
    d->invalidateFooter();
}

DataGrid::FooterKind DataGrid::footerKind(int index) const
{
    return d->footers.value(index).kind;
}

QString DataGrid::footerText(int index) const
{
    // Refills the cache first, so the value is current even if the footer has not painted yet.
    d->ensureFooter();
    return d->footerShown.value(index);
}

QRect DataGrid::footerCellRect(int index) const
{
    return d->footerCellRect(index);
}

void DataGrid::Private::invalidateFooter()
{
    footerDirty = true;
    footer->update();
}

QString DataGrid::Private::footerValue(int column) const
{
    const Footer &f = footers.at(column);
    if (f.kind == FooterKind::Text)
        return f.text;
    // A Sum is shown only with a dataset and a column whose field exists and is numeric; the
    // display format is used when one is set.
    if (f.kind != FooterKind::Sum || !dataSet)
        return QString();
    const int field = model->fieldOf(column);
    if (field < 0 || !isNumericField(dataSet->field(field).type))
        return QString();
    const Decimal sum = dataSet->sum(field);
    const QString &format = dataSet->field(field).displayFormat;
    return format.isEmpty() ? sum.toString() : formatFloat(format, sum);
}

void DataGrid::Private::ensureFooter() const
{
    // The cache is rebuilt when marked dirty or when its size no longer matches footers; sums are
    // recomputed only here.
    if (!footerDirty && footerShown.size() == footers.size())
        return;
    footerShown.clear();
    for (int c = 0; c < footers.size(); ++c)
        footerShown << footerValue(c);
    footerDirty = false;
}

// Gives a column's footer rect, clipped so it never spills into the other region. Example: with x0
// 20, frozenWidth 100 and viewport 400, an unfrozen column at viewport position 80 and width 60
// spans 100..159, the clip is 120..419, and the result is 120..159, 40 px wide.
QRect DataGrid::Private::footerCellRect(int column) const
{
    if (column < 0 || column >= model->columnCount() || view->isColumnHidden(column))
        return QRect();
    const QHeaderView *mh = view->horizontalHeader();
    const int x0 = view->frameWidth() + (view->verticalHeader()->isHidden() ? 0 : view->verticalHeader()->width());
    const int viewportWidth = view->viewport()->width();
    const int h = footer->height();
    QRect cell;
    QRect clip;
    if (isFrozen(column)) {
        // Frozen cells use the overlay header's positions and are clipped to the overlay width.
        cell = QRect(x0 + frozen->horizontalHeader()->sectionViewportPosition(column), 0, mh->sectionSize(column), h);
        clip = QRect(x0, 0, frozenWidth, h);
    } else {
        cell = QRect(x0 + mh->sectionViewportPosition(column), 0, mh->sectionSize(column), h);
        clip = QRect(x0 + frozenWidth, 0, viewportWidth - frozenWidth, h);
    }
    return cell.intersected(clip);
}

void DataGrid::Private::paintFooter(QPainter &p) const
{
    // Fills the footer with the Button colour and draws a top line, then for each shown cell a
    // divider on its right edge and its text with 3 px side padding.
    ensureFooter();
    const QPalette &pal = footer->palette();
    p.fillRect(footer->rect(), pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(0, 0, footer->width(), 0);
    for (int c = 0; c < footers.size(); ++c) {
        const QRect r = footerCellRect(c);
        // Hidden or scrolled-out columns get neither a divider nor text.
        if (r.isEmpty())
            continue;
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.right(), 0, r.right(), r.bottom());
        const QString &text = footerShown.at(c);
        // The divider is drawn even for an empty cell.
        if (text.isEmpty())
            continue;
        int align = Qt::AlignVCenter;
        // Static texts are centred; sums follow the column's alignment, and any other value shows
        // left.
        if (footers.at(c).kind == FooterKind::Text) {
            align |= Qt::AlignHCenter;
        } else {
            switch (model->columns().at(c).alignment) {
            case DataGridColumn::Right:
                align |= Qt::AlignRight;
                break;
            case DataGridColumn::Center:
                align |= Qt::AlignHCenter;
                break;
            default:
                align |= Qt::AlignLeft;
                break;
            }
        }
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(r.adjusted(3, 1, -3, 0), align, text);
    }
}
