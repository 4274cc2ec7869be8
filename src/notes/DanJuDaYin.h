#pragma once

#include "base/MdiHost.h"
#include "data/ZoCols.h"

#include <QString>

class QWidget;

// What the print flow needs to know of a document kind.
struct TDanJuDaYinCanShu
{
    QString MuBanLeiXin;                   // template kind, "ShdMb"
    int DaYinQx = 15;                      // print permission, 15 "送货单打印"
    TLbzdSetProcedure ZbzdSetPro = nullptr; // header layout: its select list
    TLbzdSetProcedure CbzdSetPro = nullptr; // line layout; nullptr: no lines
    QString zTbName;                       // header table, marked printed
    QString zStName;                       // header table or view, read
    QString cStName;                       // line table or view, read
    TFrmBaseClass DaYinClass = nullptr;    // a TFrmDanJuDaYinBase subclass
};

// The delivery note's: "ShdMb", 15, ShdZbzdSetPro, ShdCbzdSetPro, shdzb,
// shdzb, shdcb, TFrmSonHuoDanDaYin.
TDanJuDaYinCanShu SonHuoDanDaYinCanShu();

// Prints one stored document: the template selection (cancel stops), the
// print permission, the note read fresh ("此单据不存在！", "此单据已被作废！"),
// then the preview or the direct print as chosen. When a print job was sent
// the note is marked printed (ydy = 1) with command 1135 (Par1 = zTbName,
// CtrlFormHandle = opener, the header read again as refresh query); a note
// that was printed before may be printed again. Every message is shown here.
// Modal; parent owns the dialogs. Returns whether a print job was sent.
bool DaYinDanJu(const TDanJuDaYinCanShu &canShu, const QString &lsh, quintptr opener, QWidget *parent = nullptr);

// The same for a delivery note.
bool DaYinSonHuoDan(const QString &lsh, quintptr opener, QWidget *parent = nullptr);
