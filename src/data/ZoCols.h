#pragma once

#include "data/My_Classes.h"

#include <QList>
#include <QString>

class ClientDataSet;
class IniFile;
class DataGrid;
class QFontMetrics;
class TMyStringGrid2;

// Each enumeration is kept in one byte; the numbers are what layout files hold.
enum TSuJuLeiXin_zo : quint8 { sjlxZs, sjlxWb, sjlxXs, sjlxRq, sjlxRqsj, sjlxLj };
enum TLieXianShiFangShi : quint8 { lxsXianShi, lxsYinCang, lxsBiXian, lxsBiYin };
enum TLieTianXieFangShi : quint8 { ltxTianXie, ltxBuTian, ltxBiTian, ltxBiBuTian };
enum TSortType : quint8 { SingleFieldSort, MuiltFieldSort };

// Alignment values of a column: 0 left, 1 right, 2 centre.
enum : quint8 { dqfsLeft = 0, dqfsRight = 1, dqfsCenter = 2 };

// One grid column of a layout.
struct TColInfo_zo
{
    QString DbZdm;          // database field name; the column's key, compared without regard to case
    QString CxXsm;          // caption in the grid title
    qint32 Lk = 80;         // width in pixels
    quint8 Dqfs = dqfsCenter;
    TSuJuLeiXin_zo Sjlx = sjlxWb;
    TLieXianShiFangShi XSFS = lxsXianShi;
    TLieTianXieFangShi TXfs = ltxTianXie;
    qint32 XSWS = -1;       // decimal places of sjlxXs columns
    bool SFZD = false;      // read-only in the entry grid

    friend bool operator==(const TColInfo_zo &, const TColInfo_zo &) = default;
};
using TColinfos_zo = QList<TColInfo_zo>;

// A grid's column layout: the columns in display order, the number of locked
// columns, and the window's sort settings. A window fills it from a built-in
// default (a TLbzdSetProcedure), overlays its layout file, builds its grid
// from it, and writes the file again when it closes.
class TCols_zo
{
public:
    TColinfos_zo ColInfos;
    qint32 FSuoDinLieSu = 0;
    TStrArr_zo SortFields;
    TStrArr_zo SortValues;
    QString SortField;
    QString SortValue;
    TSortType SortType = SingleFieldSort;

    int ColCount() const { return int(ColInfos.size()); }
    int GetColsCount() const { return ColCount(); }
    int SuoDinLieSu() const { return FSuoDinLieSu; }
    void SetSuoDinLieSu(int Value) { FSuoDinLieSu = Value; }

    // Overlays the saved choices of a layout file; nothing when it does not
    // exist. True when a file was read.
    bool SetFromFile(const QString &FileName);
    void SetFromIni(const IniFile &ini);
    // Writes the whole layout file anew; false and the reason on failure.
    bool SaveToFile(const QString &FileName, QString *error = nullptr);

    int IndexOfDbZdm(const QString &DbZdm) const;
    int IndexOfCxXsm(const QString &CxXsm) const;
    // "select " + every field name in layout order, joined by ",".
    QString GetSql() const;
    // The order-by list without the keywords: "DJBH DESC" or "KHMC asc,DJBH desc".
    QString OrderBy() const;
    void FormatCds(ClientDataSet *aCds) const;

    void SetSortFromStrLst(const QStringList &StrLst);
    // Applies a click on the title of column FdName; true when the sort changed.
    bool SetSort(const QString &FdName);

    // Grids (built from the layout, and read back into it).
    void FillDbgrdCol(DataGrid *DbGrd) const;
    void FillStrGrdCol(TMyStringGrid2 *StrGrd1) const;
    void SetColSortandWidthFromDbGrd(const DataGrid *aDbGrd);
    void SetColSortAndWidthFromStrGrd(const TMyStringGrid2 *aStrGrd);
    // For a window without a stored layout: widens the columns whose width
    // would cut a date, a date and time, a document number or the title
    // with its sort arrow, in the given font. Never narrows a column.
    void FitWidthsToContent(const QFontMetrics &fm);

    friend bool operator==(const TCols_zo &, const TCols_zo &) = default;
};

// Fills a layout with a window's built-in columns.
using TLbzdSetProcedure = void (*)(TCols_zo &LbzdVar);

// Whether a sort direction text is "asc" or "desc" in any letter case.
bool isSortDirection(const QString &value);
