#pragma once

#include "controls/CustomGridMy.h"

// The line grid of the delivery-note entry window: text cells with a title
// row (row 0) and a row-number column (column 0), per-column alignment and
// the in-place editor with its pick list.
//
// Column 0 shows the row index of every row below the titles (row 1 shows
// 1) and XuHaoLieBiaoTi in the top-left cell; these numbers are drawn, never
// stored, so adding a row numbers it without writing a cell.
//
// Alignments are 0 left, 1 right, 2 centre, the values layouts store. Text
// is centred in column 0, in row 0 and in centred columns; right-aligned text
// ends 2 pixels before the cell's right edge, left-aligned text starts 2
// pixels after its left edge; all text is centred vertically.
class TMyStringGrid2 : public TCustomGridMy
{
    Q_OBJECT
    Q_PROPERTY(QString XuHaoLieBiaoTi READ xuHaoLieBiaoTi WRITE setXuHaoLieBiaoTi)
public:
    explicit TMyStringGrid2(QWidget *parent = nullptr);

    QString xuHaoLieBiaoTi() const { return m_xuHaoLieBiaoTi; }
    void setXuHaoLieBiaoTi(const QString &title);

    // An index outside 0..colCount()-1 is ignored when setting and reads as
    // column 0 when reading.
    int colAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // Clears every cell of rows 1.. and columns 1.. (titles and row 0 stay).
    void DelContent();

    QString displayText(int col, int row) const override;

protected:
    void drawCell(QPainter &painter, int col, int row, const QRect &rect, int state) override;
    Qt::Alignment editAlignment(int col) const override;
    void sizeChanged() override;

private:
    QString m_xuHaoLieBiaoTi;
    QList<int> m_alignments; // one per column
};
