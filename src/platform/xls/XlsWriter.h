#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class Decimal;
class QDate;
class QDateTime;

// How a cell looks. A plain value type: equal styles share one entry in the
// file, so callers may pass a fresh XlsStyle for every cell.
struct XlsStyle
{
    enum class HAlign : quint8 { General, Left, Center, Right };
    enum class VAlign : quint8 { Top, Center, Bottom };
    enum Border : quint8 {
        NoBorder = 0,
        LeftBorder = 1,
        RightBorder = 2,
        TopBorder = 4,
        BottomBorder = 8,
        AllBorders = 15
    };

    QString numberFormat;              // Excel format code ("0.00", "yyyy-mm-dd"); empty = General
    QString fontName;                  // empty = Arial, the workbook's default font
    double fontSize = 10;              // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<quint32> fontColor;  // 0xRRGGBB; none = automatic (black)
    std::optional<quint32> fillColor;  // 0xRRGGBB solid background; none = no fill
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    quint8 borders = NoBorder;         // Border flags: thin black lines on those sides

    friend bool operator==(const XlsStyle &, const XlsStyle &) = default;
};

// An Excel 97-2003 workbook (.xls, BIFF8) built in memory and written in one go.
// Rows, columns and sheets count from 0. Sizes are screen pixels at 96 dpi, as
// Excel shows them with the default font (Arial 10, 7-pixel digits).
//
// Misuse does not throw: a cell outside the format's limits (65,536 rows,
// 256 columns), text longer than 32,767 characters, too many distinct styles
// or a bad sheet index is remembered, and save() then fails with a message
// that names the problem. Nothing is dropped silently.
class XlsWorkbook
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;

    XlsWorkbook();
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    // Adds a sheet and returns its index. The name is made acceptable to
    // Excel: []:*?/\ become '_', at most 31 characters, no quote at either
    // end, never empty, unique ignoring case (" (2)" and so on is appended).
    int addSheet(const QString &name);
    int sheetCount() const;
    QString sheetName(int sheet) const;

    // Writing a cell again replaces it. Empty text gives a blank cell.
    void setText(int sheet, int row, int col, const QString &text, const XlsStyle &style = {});
    void setNumber(int sheet, int row, int col, Decimal value, const XlsStyle &style = {});
    // NaN and infinities are written as the error value #NUM!.
    void setNumber(int sheet, int row, int col, double value, const XlsStyle &style = {});
    // With an empty numberFormat the cell shows "yyyy-mm-dd" or
    // "yyyy-mm-dd hh:mm:ss". A null date gives a blank cell; a date Excel
    // cannot hold (before 1900 or after 9999) is written as ISO text.
    void setDate(int sheet, int row, int col, const QDate &date, const XlsStyle &style = {});
    void setDate(int sheet, int row, int col, const QDateTime &dateTime, const XlsStyle &style = {});
    void setBlank(int sheet, int row, int col, const XlsStyle &style = {});

    // Pixels; 0 hides the column.
    void setColumnWidth(int sheet, int col, int pixels);
    // Pixels (Excel stores points: 4 pixels = 3 points); 0 hides the row.
    void setRowHeight(int sheet, int row, int pixels);
    // Merges the inclusive range; the top-left cell's value shows. Returns
    // false (and merges nothing) for a reversed range or one that overlaps an
    // earlier merge. A single cell is accepted and needs no merge.
    bool mergeCells(int sheet, int firstRow, int firstCol, int lastRow, int lastCol);

    // Writes the file through a temporary file that replaces `path` only when
    // everything was written, so a failure leaves no partial file behind.
    // An empty workbook is written with one empty sheet "Sheet1".
    bool save(const QString &path, QString *error = nullptr) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
