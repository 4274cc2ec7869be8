#include "controls/DataGrid.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Five delivery notes with the header columns the list window shows.
void fillNotes(ClientDataSet &ds)
{
    ds.createDataSet({FieldDef(QStringLiteral("DJBH"), FieldType::String, 21),
                      FieldDef(QStringLiteral("KHMC"), FieldType::String, 20),
                      FieldDef(QStringLiteral("YDY"), FieldType::Integer),
                      FieldDef(QStringLiteral("DJJE"), FieldType::Decimal),
                      FieldDef(QStringLiteral("YWRQ"), FieldType::Date)});
    ds.setDisplayFormat(3, QStringLiteral("0.00"));
    const QDate day(2011, 3, 5);
    ds.appendRow({QStringLiteral("SHD001"), QStringLiteral("华联"), 1LL, QVariant::fromValue(dec("12.3")), day});
    ds.appendRow({QStringLiteral("SHD002"), QStringLiteral("新华"), 0LL, QVariant::fromValue(dec("0.5")), day});
    ds.appendRow({QStringLiteral("SHD003"), QStringLiteral("华联"), QVariant(), QVariant::fromValue(dec("100")), day});
    ds.appendRow({QStringLiteral("SHD004"), QStringLiteral("东方"), 1LL, QVariant::fromValue(dec("7.125")), day});
    ds.appendRow({QStringLiteral("SHD005"), QStringLiteral("新华"), 0LL, QVariant(), day});
    ds.first();
}

QList<DataGridColumn> noteColumns()
{
    return {
        {QStringLiteral("LSH"), QStringLiteral("LSH"), 80, DataGridColumn::Center, false, false},
        {QStringLiteral("DJBH"), QStringLiteral("单据编号"), 90, DataGridColumn::Center, false, true},
        {QStringLiteral("khmc"), QStringLiteral("客户名称"), 120, DataGridColumn::Left, false, true},
        {QStringLiteral("YDY"), QStringLiteral("已打印"), 50, DataGridColumn::Center, true, true},
        {QStringLiteral("DJJE"), QStringLiteral("单据金额"), 100, DataGridColumn::Right, false, true},
        {QStringLiteral("YWRQ"), QStringLiteral("业务日期"), 110, DataGridColumn::Center, false, true},
    };
}

QStringList fieldOrder(const DataGrid &g)
{
    QStringList names;
    for (const DataGridColumn &c : g.columnsInDisplayOrder())
        names << c.fieldName;
    return names;
}

QPoint headerCenter(QTableView *view, int column)
{
    QHeaderView *h = view->horizontalHeader();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
}

} // namespace

class TestDataGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnsFromDescriptions();
    void readBackOrderAndWidths();
    void checkBoxDisplay();
    void frozenColumnsStay();
    void footerSumsAndLabel();
    void footerFollowsColumns();
    void titleClicks();
    void currentRowFollowsDataSet();
    void currentRowFollowsUser();
    void rowChangesDoNotMoveTheCursor();
    void manyRows();
};

void TestDataGrid::columnsFromDescriptions()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    QCOMPARE(g.columnCount(), 6);
    QHeaderView *h = g.view()->horizontalHeader();
    QCOMPARE(h->count(), 6);
    QVERIFY(h->isSectionHidden(0)); // LSH is not shown
    QCOMPARE(h->sectionSize(2), 120);
    QCOMPARE(g.view()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("客户名称"));
    QCOMPARE(g.columnWidth(0), 80); // a hidden column keeps its width
    QCOMPARE(g.columnIndex(u"KHMC"), 2);
    QCOMPARE(g.columnIndex(u"nothing"), -1);

    // Texts as the fields' display formats give them; field names match without case.
    QCOMPARE(g.cellText(0, 1), QStringLiteral("SHD001"));
    QCOMPARE(g.cellText(0, 2), QStringLiteral("华联"));
    QCOMPARE(g.cellText(3, 4), QStringLiteral("7.13"));
    QCOMPARE(g.cellText(0, 5), QStringLiteral("2011-03-05"));
    QCOMPARE(g.cellText(0, 0), QString()); // the dataset has no LSH
    const QModelIndex amount = g.view()->model()->index(0, 4);
    QCOMPARE(amount.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    QVERIFY(!(amount.flags() & Qt::ItemIsEditable));

    // Titles change afterwards, as windows add sort arrows.
    g.setColumnTitle(1, QStringLiteral("单据编号↓"));
    QCOMPARE(g.view()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("单据编号↓"));
    QCOMPARE(g.column(1).title, QStringLiteral("单据编号↓"));

    // Rebuilding replaces everything, the user's order included.
    g.moveColumn(1, 4);
    g.setColumns(noteColumns().mid(1, 2));
    QCOMPARE(fieldOrder(g), (QStringList{QStringLiteral("DJBH"), QStringLiteral("khmc")}));
    g.setColumnVisible(0, false);
    QVERIFY(h->isSectionHidden(0));
    g.setColumnVisible(0, true);
    QCOMPARE(h->sectionSize(0), 90);
}

void TestDataGrid::readBackOrderAndWidths()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    // The user drags 客户名称 to the front and widens 单据金额.
    QHeaderView *h = g.view()->horizontalHeader();
    h->moveSection(2, 0);
    h->resizeSection(4, 140);
    QCOMPARE(fieldOrder(g), (QStringList{QStringLiteral("khmc"), QStringLiteral("LSH"), QStringLiteral("DJBH"),
                                         QStringLiteral("YDY"), QStringLiteral("DJJE"), QStringLiteral("YWRQ")}));
    const QList<DataGridColumn> read = g.columnsInDisplayOrder();
    QCOMPARE(read.at(4).width, 140);
    QCOMPARE(read.at(1).width, 80);
    QVERIFY(!read.at(1).visible);
    QCOMPARE(g.displayPosition(2), 0);
    QCOMPARE(g.columnAt(0), 2);
    // Indexes stay those of the description list.
    QCOMPARE(g.column(2).fieldName, QStringLiteral("khmc"));
    // Reloading the data keeps the user's arrangement.
    fillNotes(ds);
    QCOMPARE(fieldOrder(g).first(), QStringLiteral("khmc"));
    QCOMPARE(h->sectionSize(4), 140);
}

void TestDataGrid::checkBoxDisplay()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    const QAbstractItemModel *m = g.view()->model();
    QCOMPARE(m->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m->index(1, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(m->index(2, 3).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked)); // NULL
    QVERIFY(m->index(0, 3).data(Qt::DisplayRole).toString().isEmpty());
    QVERIFY(!m->index(0, 2).data(Qt::CheckStateRole).isValid());
    QVERIFY(g.cellText(0, 3).isEmpty());

    // The plain grid shows the values.
    g.setOptions({});
    QVERIFY(!m->index(0, 3).data(Qt::CheckStateRole).isValid());
    QCOMPARE(g.cellText(0, 3), QStringLiteral("1"));

    // Painting with boxes does not fail and draws something in the cell.
    g.setOptions(DataGrid::CheckBoxColumns);
    g.resize(600, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const QImage img = g.view()->viewport()->grab().toImage();
    QVERIFY(!img.isNull());
}

void TestDataGrid::frozenColumnsStay()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    QList<DataGridColumn> cols = noteColumns();
    for (DataGridColumn &c : cols)
        c.width = 150;
    g.setColumns(cols);
    g.setFooterVisible(true);
    g.setFooterText(1, QStringLiteral("合计"));
    g.setFooterSum(4);
    g.setFrozenColumnCount(1);
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));

    // LSH is hidden, so the first shown column, 单据编号, is the frozen one.
    QTableView *frozen = g.frozenView();
    QVERIFY(frozen->isVisible());
    QCOMPARE(frozen->width(), 150);
    QVERIFY(!frozen->isColumnHidden(1));
    QVERIFY(frozen->isColumnHidden(2));
    const QRect frozenBefore = frozen->geometry();
    const QRect labelBefore = g.footerCellRect(1);
    const QRect nameBefore = g.footerCellRect(2);
    QHeaderView *mh = g.view()->horizontalHeader();
    const int namePosBefore = mh->sectionViewportPosition(2);

    QScrollBar *bar = g.horizontalScrollBar();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QCOMPARE(g.view()->horizontalScrollBar()->value(), bar->maximum());

    QCOMPARE(frozen->geometry(), frozenBefore);
    QCOMPARE(frozen->horizontalHeader()->sectionViewportPosition(1), 0);
    QVERIFY(mh->sectionViewportPosition(2) < namePosBefore);
    QCOMPARE(g.footerCellRect(1), labelBefore);
    QVERIFY(g.footerCellRect(2).isEmpty() || g.footerCellRect(2).left() != nameBefore.left());
    // The last column can be scrolled fully into view right of the frozen part.
    const QRect amountCell = g.footerCellRect(5);
    QCOMPARE(amountCell.width(), 150);

    // Resizing the frozen column in the overlay resizes it in the grid.
    frozen->horizontalHeader()->resizeSection(1, 120);
    QCOMPARE(g.columnWidth(1), 120);
    QCOMPARE(frozen->width(), 120);

    // Moving a column to the front makes it the frozen one.
    g.moveColumn(g.displayPosition(2), 0);
    QVERIFY(!frozen->isColumnHidden(2));
    QVERIFY(frozen->isColumnHidden(1));

    // No frozen columns in the plain grid.
    g.setOptions(DataGrid::TitleButtons);
    QVERIFY(!frozen->isVisible());
    QCOMPARE(g.frozenColumnCount(), 1);
    g.setOptions(DataGrid::FrozenColumns);
    g.setFrozenColumnCount(0);
    QVERIFY(!frozen->isVisible());
}

void TestDataGrid::footerSumsAndLabel()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    g.setFooterVisible(true);
    g.setFooterText(1, QStringLiteral("合计"));
    g.setFooterSum(4);
    g.setFooterSum(2); // a text field has no sum
    QCOMPARE(g.footerKind(1), DataGrid::FooterKind::Text);
    QCOMPARE(g.footerText(1), QStringLiteral("合计"));
    QCOMPARE(g.footerText(4), QStringLiteral("119.93")); // 12.3 + 0.5 + 100 + 7.125, NULL skipped
    QCOMPARE(g.footerText(2), QString());
    QCOMPARE(g.footerText(5), QString());

    // Recomputed when the dataset changes.
    ds.setValue(1, 3, QVariant::fromValue(dec("1.5")));
    QCOMPARE(g.footerText(4), QStringLiteral("120.93"));
    ds.appendRow({QStringLiteral("SHD006"), QString(), 0LL, QVariant::fromValue(dec("-20")), QDate(2011, 3, 6)});
    QCOMPARE(g.footerText(4), QStringLiteral("100.93"));
    ds.removeRow(0);
    QCOMPARE(g.footerText(4), QStringLiteral("88.63"));
    // Over the visible rows only.
    QVERIFY(ds.setFilter(QStringLiteral("khmc = '华联'")));
    ds.setFiltered(true);
    QCOMPARE(g.footerText(4), QStringLiteral("100.00"));
    ds.setFiltered(false);
    ds.setDisplayFormat(3, QStringLiteral("0.0"));
    QCOMPARE(g.footerText(4), QStringLiteral("88.6"));
    // A period without rows: the label, and a zero sum.
    ds.emptyDataSet();
    QCOMPARE(g.footerText(1), QStringLiteral("合计"));
    QCOMPARE(g.footerText(4), QStringLiteral("0.0"));
    g.clearFooters();
    QCOMPARE(g.footerText(1), QString());
    QCOMPARE(g.footerKind(4), DataGrid::FooterKind::None);
    // A new column set starts without footers.
    g.setFooterText(1, QStringLiteral("合计"));
    g.setColumns(noteColumns());
    QCOMPARE(g.footerKind(1), DataGrid::FooterKind::None);
}

void TestDataGrid::footerFollowsColumns()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    g.setFooterVisible(true);
    g.setFooterText(2, QStringLiteral("合计"));
    g.setFooterSum(4);
    g.resize(800, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QVERIFY(g.footer()->isVisible());
    QHeaderView *h = g.view()->horizontalHeader();
    const int x0 = g.view()->frameWidth() + g.view()->verticalHeader()->width();
    QCOMPARE(g.footerCellRect(4).left(), x0 + h->sectionViewportPosition(4));
    QCOMPARE(g.footerCellRect(4).width(), 100);
    QVERIFY(g.footerCellRect(0).isEmpty()); // hidden column

    // 单据金额 moves to the front: its sum goes with it, the label stays with 客户名称.
    g.moveColumn(g.displayPosition(4), 0);
    QCOMPARE(g.footerCellRect(4).left(), x0);
    QCOMPARE(g.footerCellRect(2).left(), x0 + h->sectionViewportPosition(2));
    QVERIFY(g.footerCellRect(2).left() > g.footerCellRect(4).left());
    QCOMPARE(g.footerText(4), QStringLiteral("119.93"));
    h->resizeSection(4, 60);
    QCOMPARE(g.footerCellRect(4).width(), 60);
    QCOMPARE(g.footerCellRect(2).left(), x0 + h->sectionViewportPosition(2));

    const QImage img = g.footer()->grab().toImage();
    QVERIFY(!img.isNull());
    g.setFooterVisible(false);
    QVERIFY(!g.footer()->isVisible());
}

void TestDataGrid::titleClicks()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    QList<DataGridColumn> cols = noteColumns();
    g.setColumns(cols);
    g.setFrozenColumnCount(1);
    g.resize(800, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy spy(&g, &DataGrid::titleClicked);

    QHeaderView *mh = g.view()->horizontalHeader();
    QTest::mouseClick(mh->viewport(), Qt::LeftButton, {}, headerCenter(g.view(), 4));
    // The frozen column's title is clicked in the overlay.
    QHeaderView *fh = g.frozenView()->horizontalHeader();
    QTest::mouseClick(fh->viewport(), Qt::LeftButton, {}, headerCenter(g.frozenView(), 1));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("DJJE"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("DJBH"));
    QCOMPARE(ds.recNo(), 0); // a title click neither sorts nor moves
    QCOMPARE(g.cellText(0, 1), QStringLiteral("SHD001"));

    // The plain grid has no title buttons.
    g.setOptions({});
    QTest::mouseClick(mh->viewport(), Qt::LeftButton, {}, headerCenter(g.view(), 4));
    QCOMPARE(spy.size(), 2);
}

void TestDataGrid::currentRowFollowsDataSet()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setColumns(noteColumns());
    g.setDataSet(&ds);
    QItemSelectionModel *sm = g.view()->selectionModel();
    QCOMPARE(sm->currentIndex().row(), 0);
    ds.setRecNo(3);
    QCOMPARE(sm->currentIndex().row(), 3);
    QVERIFY(sm->isRowSelected(3, {}));
    QCOMPARE(sm->selectedRows().size(), 1);
    QCOMPARE(g.currentRow(), 3);
    QVERIFY(ds.locate(u"DJBH", {QStringLiteral("SHD002")}));
    QCOMPARE(sm->currentIndex().row(), 1);
    // A reload puts the cursor on the first row, and the grid with it.
    ds.setRecNo(4);
    fillNotes(ds);
    ds.setRecNo(0);
    QCOMPARE(sm->currentIndex().row(), 0);
    // A column is current even though the first description is hidden.
    QVERIFY(!g.view()->isColumnHidden(sm->currentIndex().column()));
    ds.emptyDataSet();
    QVERIFY(!sm->currentIndex().isValid());
    QCOMPARE(g.currentRow(), -1);
    // Detached, the grid is empty but keeps its columns.
    fillNotes(ds);
    g.setDataSet(nullptr);
    QCOMPARE(g.view()->model()->rowCount(), 0);
    QCOMPARE(g.columnCount(), 6);
}

void TestDataGrid::currentRowFollowsUser()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    g.resize(800, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy moved(&ds, &ClientDataSet::currentChanged);

    const QRect cell = g.view()->visualRect(g.view()->model()->index(2, 2));
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(ds.recNo(), 2);
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 2);
    QCOMPARE(ds.fieldValue(u"DJBH").toString(), QStringLiteral("SHD003"));
    g.view()->setFocus();
    QTest::keyClick(g.view(), Qt::Key_Down);
    QCOMPARE(ds.recNo(), 3);
    QTest::keyClick(g.view(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(ds.recNo(), 4);
    g.setCurrentRow(1);
    QCOMPARE(g.view()->selectionModel()->currentIndex().row(), 1);

    // A right click picks the row under the mouse and reaches the owner's popup menu.
    g.setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy menu(&g, &QWidget::customContextMenuRequested);
    const QRect other = g.view()->visualRect(g.view()->model()->index(3, 1));
    QTest::mouseClick(g.view()->viewport(), Qt::RightButton, {}, other.center());
    QCOMPARE(ds.recNo(), 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, other.center(), g.view()->viewport()->mapToGlobal(other.center()));
    QApplication::sendEvent(g.view()->viewport(), &event);
    QCOMPARE(menu.size(), 1);
}

void TestDataGrid::rowChangesDoNotMoveTheCursor()
{
    ClientDataSet ds;
    fillNotes(ds);
    DataGrid g;
    g.setDataSet(&ds);
    g.setColumns(noteColumns());
    ds.setRecNo(3);
    QSignalSpy moved(&ds, &ClientDataSet::currentChanged);
    // Removing a row above: the view must not push its own adjustment into the dataset.
    ds.removeRow(0);
    QCOMPARE(moved.size(), 0);
    QCOMPARE(ds.recNo(), 3);
    QCOMPARE(g.view()->selectionModel()->currentIndex().row(), 3);
    // Removing the current last row clamps in the dataset, and the grid follows.
    ds.removeRow(3);
    QCOMPARE(ds.recNo(), 2);
    QCOMPARE(g.view()->selectionModel()->currentIndex().row(), 2);
    // An appended row becomes current in the dataset, and so in the grid.
    ds.appendRow({QStringLiteral("SHD009"), QString(), 0LL, QVariant(), QDate()});
    QCOMPARE(g.view()->selectionModel()->currentIndex().row(), ds.recNo());
    QCOMPARE(g.cellText(ds.recNo(), 1), QStringLiteral("SHD009"));
}

void TestDataGrid::manyRows()
{
    // Tens of thousands of rows: no per-row widgets, the sum from the dataset.
    ClientDataSet ds;
    ds.createDataSet({FieldDef(QStringLiteral("XH"), FieldType::Integer), FieldDef(QStringLiteral("JE"), FieldType::Decimal)});
    DataPacket p = ds.data();
    for (int i = 0; i < 50000; ++i)
        p.rows.append({qlonglong(i), QVariant::fromValue(dec("0.01"))});
    ds.setData(p);
    DataGrid g;
    g.setColumns({{QStringLiteral("XH"), QStringLiteral("序号"), 60}, {QStringLiteral("JE"), QStringLiteral("金额"), 80}});
    g.setDataSet(&ds);
    g.setFooterVisible(true);
    g.setFooterSum(1);
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QCOMPARE(g.view()->model()->rowCount(), 50000);
    QCOMPARE(g.footerText(1), QStringLiteral("500"));
    ds.last();
    QCOMPARE(g.view()->selectionModel()->currentIndex().row(), 49999);
    QVERIFY(g.view()->rowAt(g.view()->viewport()->height() - 2) >= 49990);
    // As many widgets as a grid of two rows.
    ClientDataSet small;
    small.createDataSet(ds.fields());
    small.appendRow({1LL, QVariant::fromValue(dec("1"))});
    small.appendRow({2LL, QVariant::fromValue(dec("2"))});
    DataGrid g2;
    g2.setColumns({{QStringLiteral("XH"), QStringLiteral("序号"), 60}, {QStringLiteral("JE"), QStringLiteral("金额"), 80}});
    g2.setDataSet(&small);
    g2.setFooterVisible(true);
    g2.setFooterSum(1);
    g2.resize(400, 300);
    g2.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g2));
    QCOMPARE(g.findChildren<QWidget *>().size(), g2.findChildren<QWidget *>().size());
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
