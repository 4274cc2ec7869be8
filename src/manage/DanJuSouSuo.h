#pragma once

#include "data/ZoCols.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The filters of the document list's two searches, built as plain text. Field
// names come only from the header layout's columns; every text value reaches
// the SQL through QuotedStr; numbers only when they read as plain numerals.

// What the quick search offers for a field of a data type.
struct TKuaiSuZiDuan
{
    enum ValueBox { TextBox, DisabledTextBox, DatePicker, DateTimePicker };
    QStringList relations; // the relation list
    int selected = 0;      // the entry selected when the field is chosen
    ValueBox box = TextBox;
};
// nullopt for a data type the search does not know.
std::optional<TKuaiSuZiDuan> quickSearchField(TSuJuLeiXin_zo type);

// The filter (" where " + condition) of a quick search on column col with the
// relation text, the value box's text and the picker's moment. A number that
// does not read as one gives nullopt (the value is taken trimmed); so does a
// data type the search does not know.
std::optional<QString> quickSearchFilter(const TColInfo_zo &col, const QString &relation, const QString &text,
                                         const QDateTime &picked);
// Whether a trimmed text is a plain numeral that may stand unquoted in SQL:
// sign, digits, one decimal point, an exponent.
bool isPlainNumber(const QString &text);

// The multi-condition search: one optional entry per row of the panel, in the
// panel's order.
struct TDuoTiaoJian
{
    struct Text
    {
        QString relation; // "包含", "不包含", "等于", "不等于"
        QString value;
    };
    std::optional<bool> YiDaYin;   // 打印状态: true 已打印, false 未打印
    std::optional<bool> YiZuoFei;  // 有效状态: true 已作废, false 未作废
    std::optional<bool> YiRuZang;  // 入账状态: true 已入账, false 未入账
    std::optional<Text> KeHuMin;   // 客户名称 (khmc)
    std::optional<Text> JinSouRen; // 经手人 (jsr)
    std::optional<Text> LuRuYuan;  // 录入员 (lry)
    std::optional<QDate> Q;        // 业务日期: both dates or neither
    std::optional<QDate> Z;

    bool isEmpty() const;
};
// The filter of the checked rows: " where " before the first part, " and "
// before each later one; empty when no row is checked. A relation outside the
// four adds an empty part and sets *badRelation.
QString multiSearchFilter(const TDuoTiaoJian &conditions, bool *badRelation = nullptr);
// " like '%v%'", " not like '%v%'", " = 'v'", " <> 'v'"; nullopt for any other relation.
std::optional<QString> relationPart(const QString &relation, const QString &value);

// The period lists: of the list's multi-condition panel and of batch settlement.
QStringList listPeriodNames();
QStringList batchPeriodNames();
// Start and end date of a period entry (of either list) at the moment now;
// weeks begin on Sunday, months moved back keep the day clamped to the month.
// False for an unknown entry.
bool periodRange(const QString &entry, const QDateTime &now, QDate *q, QDate *z);
