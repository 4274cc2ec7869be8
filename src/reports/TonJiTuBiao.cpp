#include "TonJiTuBiao.h"

#include "data/LbzdSetPro.h"
#include "reports/BaoBiaoDaYin.h"

TFrmTonJiTuBiaoAnRi::TFrmTonJiTuBiaoAnRi(QWidget *parent) : TFrmTonJiTuBiaoBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmTonJiTuBiaoAnRi::ChuShiZhi();
}

void TFrmTonJiTuBiaoAnRi::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("日报表"));
    sName = QStringLiteral("TbTjRbbSName");
    ZbzdSetPro = TbRqZbzdSetPro;
    DanJuMuBanName = QStringLiteral("TbTjRbbMb");
    BaoBiaoDaYinClass = &TFrmTonJiTuBiaoAnRiDaYin::staticMetaObject;
    SetTuBiaoLeiXin(ChartKind::Day);
}

TFrmTonJiTuBiaoAnYue::TFrmTonJiTuBiaoAnYue(QWidget *parent) : TFrmTonJiTuBiaoBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmTonJiTuBiaoAnYue::ChuShiZhi();
}

void TFrmTonJiTuBiaoAnYue::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("月报表"));
    sName = QStringLiteral("TbTjYbbSName");
    ZbzdSetPro = TbRqZbzdSetPro;
    DanJuMuBanName = QStringLiteral("TbTjYbbMb");
    BaoBiaoDaYinClass = &TFrmTonJiTuBiaoAnYueDaYin::staticMetaObject;
    SetTuBiaoLeiXin(ChartKind::Month);
}

TFrmTonJiTuBiaoAnNian::TFrmTonJiTuBiaoAnNian(QWidget *parent) : TFrmTonJiTuBiaoBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmTonJiTuBiaoAnNian::ChuShiZhi();
}

void TFrmTonJiTuBiaoAnNian::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("年报表"));
    sName = QStringLiteral("TbTjNbbSName");
    ZbzdSetPro = TbRqZbzdSetPro;
    DanJuMuBanName = QStringLiteral("TbTjNbbMb");
    BaoBiaoDaYinClass = &TFrmTonJiTuBiaoAnNianDaYin::staticMetaObject;
    SetTuBiaoLeiXin(ChartKind::Year);
}

TFrmTonJiTuBiaoAnJinSouRen::TFrmTonJiTuBiaoAnJinSouRen(QWidget *parent) : TFrmTonJiTuBiaoBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmTonJiTuBiaoAnJinSouRen::ChuShiZhi();
}

void TFrmTonJiTuBiaoAnJinSouRen::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("经手人报表"));
    sName = QStringLiteral("TbTjJsrbbSName");
    ZbzdSetPro = TbJsrZbzdSetPro;
    DanJuMuBanName = QStringLiteral("TbTjJsrbbMb");
    BaoBiaoDaYinClass = &TFrmTonJiTuBiaoAnJinSouRenDaYin::staticMetaObject;
    SetTuBiaoLeiXin(ChartKind::Handler);
}

TFrmTonJiTuBiaoAnKeHu::TFrmTonJiTuBiaoAnKeHu(QWidget *parent) : TFrmTonJiTuBiaoBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmTonJiTuBiaoAnKeHu::ChuShiZhi();
}

void TFrmTonJiTuBiaoAnKeHu::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("客户名报表"));
    sName = QStringLiteral("TbTjKhmbbSName");
    ZbzdSetPro = TbKhmcZbzdSetPro;
    DanJuMuBanName = QStringLiteral("TbTjKhmbbMb");
    BaoBiaoDaYinClass = &TFrmTonJiTuBiaoAnKeHuDaYin::staticMetaObject;
    SetTuBiaoLeiXin(ChartKind::Customer);
}

TFrmTonJiTuBiaoAnSangPinMin::TFrmTonJiTuBiaoAnSangPinMin(QWidget *parent) : TFrmTonJiTuBiaoBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmTonJiTuBiaoAnSangPinMin::ChuShiZhi();
}

void TFrmTonJiTuBiaoAnSangPinMin::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("商品名称报表"));
    sName = QStringLiteral("TbTjSpmbbSName");
    ZbzdSetPro = TbSpmcZbzdSetPro;
    DanJuMuBanName = QStringLiteral("TbTjSpmbbMb");
    BaoBiaoDaYinClass = &TFrmTonJiTuBiaoAnSangPinMinDaYin::staticMetaObject;
    SetTuBiaoLeiXin(ChartKind::ProductName);
}

TFrmTonJiTuBiaoAnSangPin::TFrmTonJiTuBiaoAnSangPin(QWidget *parent) : TFrmTonJiTuBiaoBase(parent)
{
    // Openers call ChuShiZhi too; doing it here keeps a window made without one usable.
    TFrmTonJiTuBiaoAnSangPin::ChuShiZhi();
}

void TFrmTonJiTuBiaoAnSangPin::ChuShiZhi()
{
    setWindowTitle(QStringLiteral("商品报表"));
    sName = QStringLiteral("TbTjSpbbSName");
    ZbzdSetPro = TbSpZbzdSetPro;
    DanJuMuBanName = QStringLiteral("TbTjSpbbMb");
    BaoBiaoDaYinClass = &TFrmTonJiTuBiaoAnSangPinDaYin::staticMetaObject;
    SetTuBiaoLeiXin(ChartKind::Product);
}
