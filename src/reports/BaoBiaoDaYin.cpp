/*
 * Builds the print windows of the statistics. Each constructor sets the caption and template kind
 * through setUp, then replaces the base's default condition list A with the window's own fields
 * for "统计条件". Each FuChuZhi only picks the procedure that sets up the default layout; the base
 * runs it on Zbzd when the window is created. Windows for a statistic grouped by a single field
 * take list B with that field removed by without().
 */
#include "BaoBiaoDaYin.h"

#include "data/LbzdSetPro.h"
#include "reports/TonJiTiaoJian.h"

namespace {

// Takes the list by value, so the caller's list is left alone. It removes every field with that
// name and returns the list unchanged when there is none.
QList<FieldDef> without(QList<FieldDef> fields, QStringView name)
{
    fields.removeIf([name](const FieldDef &f) { return f.name == name; });
    return fields;
}

// Caption and template kind: what every print window sets first.
void setUp(TFrmBaoBiaoDaYinBase *w, const char16_t *caption, const char16_t *kind)
{
    // fromUtf16 reads the literal up to its terminating zero.
    w->setWindowTitle(QString::fromUtf16(caption));
    w->MuBanLeiXin = QString::fromUtf16(kind);
}

} // namespace

TFrmSonHuoDanJuDuiZangDaYin::TFrmSonHuoDanJuDuiZangDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"送货单据对账打印", u"ShdDjDzMb");
    // This replaces list A, which the base constructor already installed, and rebuilds the
    // condition dataset's structure.
    setTiaoJianFields(tiaoJianFieldsA());
}

void TFrmSonHuoDanJuDuiZangDaYin::FuChuZhi()
{
    // Only stores the procedure; the base's FormCreateSelf calls it on Zbzd before it builds the
    // "主表" aliases from that layout.
    ZbzdSetPro = ShdDjDzZbzdSetPro;
}

TFrmSonHuoMinXiDuiZangDaYin::TFrmSonHuoMinXiDuiZangDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"送货明细对账打印", u"ShdMxDzMb");
    setTiaoJianFields(tiaoJianFieldsA());
}

void TFrmSonHuoMinXiDuiZangDaYin::FuChuZhi()
{
    ZbzdSetPro = ShdMxDzZbzdSetPro;
}

TFrmTonJiTuBiaoAnRiDaYin::TFrmTonJiTuBiaoAnRiDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"日报表打印", u"TbTjRbbMb");
    setTiaoJianFields(tiaoJianFieldsB());
}

void TFrmTonJiTuBiaoAnRiDaYin::FuChuZhi()
{
    // The day, month and year windows share one layout procedure and differ only in caption and
    // template kind.
    ZbzdSetPro = TbRqZbzdSetPro;
}

TFrmTonJiTuBiaoAnYueDaYin::TFrmTonJiTuBiaoAnYueDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"月报表打印", u"TbTjYbbMb");
    setTiaoJianFields(tiaoJianFieldsB());
}

void TFrmTonJiTuBiaoAnYueDaYin::FuChuZhi()
{
    ZbzdSetPro = TbRqZbzdSetPro;
}

TFrmTonJiTuBiaoAnNianDaYin::TFrmTonJiTuBiaoAnNianDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"年报表打印", u"TbTjNbbMb");
    setTiaoJianFields(tiaoJianFieldsB());
}

void TFrmTonJiTuBiaoAnNianDaYin::FuChuZhi()
{
    ZbzdSetPro = TbRqZbzdSetPro;
}

TFrmTonJiTuBiaoAnJinSouRenDaYin::TFrmTonJiTuBiaoAnJinSouRenDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"经手人报表打印", u"TbTjJsrbbMb");
    // The statistic is grouped by this field, so its templates get no condition field of that
    // name.
    setTiaoJianFields(without(tiaoJianFieldsB(), u"JinSouRen"));
}

void TFrmTonJiTuBiaoAnJinSouRenDaYin::FuChuZhi()
{
    ZbzdSetPro = TbJsrZbzdSetPro;
}

TFrmTonJiTuBiaoAnKeHuDaYin::TFrmTonJiTuBiaoAnKeHuDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"客户名报表打印", u"TbTjKhmbbMb");
    setTiaoJianFields(without(tiaoJianFieldsB(), u"WangLaiDanWei"));
}

void TFrmTonJiTuBiaoAnKeHuDaYin::FuChuZhi()
{
    ZbzdSetPro = TbKhmcZbzdSetPro;
}

TFrmTonJiTuBiaoAnSangPinMinDaYin::TFrmTonJiTuBiaoAnSangPinMinDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    setUp(this, u"商品名称报表打印", u"TbTjSpmbbMb");
    setTiaoJianFields(without(tiaoJianFieldsB(), u"SangPinMinCen"));
}

void TFrmTonJiTuBiaoAnSangPinMinDaYin::FuChuZhi()
{
    ZbzdSetPro = TbSpmcZbzdSetPro;
}

TFrmTonJiTuBiaoAnSangPinDaYin::TFrmTonJiTuBiaoAnSangPinDaYin(QWidget *parent) : TFrmBaoBiaoDaYinBase(parent)
{
    // The caption is the statistic's own, without "打印".
    setUp(this, u"商品报表", u"TbTjSpbbMb");
    // Depends on the order of list B: index 4 is its fifth field, the first one after A's four. If
    // B is reordered, a different field is appended.
    setTiaoJianFields(tiaoJianFieldsA() << tiaoJianFieldsB().at(4)); // + DanJuZuangTai
}

void TFrmTonJiTuBiaoAnSangPinDaYin::FuChuZhi()
{
    ZbzdSetPro = TbSpZbzdSetPro;
}
