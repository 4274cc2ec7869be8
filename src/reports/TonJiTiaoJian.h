#pragma once

#include "platform/dataset/FieldDef.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class ClientDataSet;
class TCols_zo;

// The conditions of a statistics window as the person set them: the date
// range and the five filter rows (an unticked row never filters).
struct TTonJiTiaoJian
{
    struct Row
    {
        bool ticked = false;
        QString relation; // "包含", "不包含", "等于", "不等于"
        QString value;
    };

    QDate start;
    QDate end;
    bool statusTicked = false;
    QString status; // "已入账" or "未入账"
    Row customer;
    Row handler;
    Row product;
    Row model;
};

// The message of the first condition that cannot be used, or empty. The
// texts are expected trimmed already; the model row is not checked.
QString checkTonJiTiaoJian(const TTonJiTiaoJian &c);

// The SQL fragment after a column name for one filter row: "=" 'v',
// " like " '%v%', "<>" 'v' or " not like " '%v%', the value quoted with its
// single quotes doubled ("%" and "_" stay wildcards). An unknown relation
// gives an empty fragment and *ok false.
QString relationFragment(const QString &relation, const QString &value, bool *ok = nullptr);

// The filter clause of a statistic, starting with " where yx = 1" (void
// notes never count), then the date range and each ticked row. Each row
// with an unknown relation is counted in *badRelations and adds its column
// with an empty fragment.
QString sqlTiaoJian(const TTonJiTiaoJian &c, int *badRelations = nullptr);

// The statement of a statement window: the layout's column list, " from ",
// the table or view, the filter clause and the layout's order.
QString tonJiSelectSql(const TCols_zo &layout, const QString &table, const QString &tiaoJian);

// The fields of the condition record a report sees. Set A: 起日, 止日,
// 客户名称, 经手人; set B adds 单据状态, 商品名称, 型号规格.
QList<FieldDef> tiaoJianFieldsA();
QList<FieldDef> tiaoJianFieldsB();
// The report aliases of those fields ("QiRi=起日" …), for the fields given.
QStringList tiaoJianAliases(const QList<FieldDef> &fields);

// The condition record's one row for the given fields: the two dates, and
// for each filter row its value when ticked (the status row: its list
// text), else "不限". Fields of other names stay NULL.
QVariantList tiaoJianRecordValues(const TTonJiTiaoJian &c, const QList<FieldDef> &fields);
// Empties the dataset, gives it the fields and appends that one row.
void fillTiaoJianRecord(ClientDataSet &cds, const TTonJiTiaoJian &c, const QList<FieldDef> &fields);
