/*
 * Helpers the document list and the batch dialog share. They build an editable name box and read
 * the operator and customer names in one data-module request. They also refill a box from such a
 * result and set a pair of date edits from a period entry at the clock's current time.
 */
#include "GuanLiKongJian.h"

#include "DanJuSouSuo.h"
#include "platform/dataset/DataPacket.h"
#include "data/SuJuMuKuai.h"
#include "platform/host/Clock.h"

#include <QComboBox>
#include <QDateEdit>

QComboBox *nameBox(QWidget *parent, const char *name)
{
    auto *box = named(new QComboBox(parent), name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

bool readNameLists(DataPacket &operators, DataPacket &customers)
{
    QList<DataPacket> lists;
    if (!Dm1
        || !Dm1->dmGetSj1({QStringLiteral("select ygxm from czy order by ygxm"),
                           QStringLiteral("select khmc from khmc order by xh asc")},
                          lists, 2)
        || lists.size() != 2)
        return false;
    operators = lists[0];
    customers = lists[1];
    return true;
}

void fillNames(QComboBox *box, const DataPacket &packet)
{
    // Saved first because adding items to the emptied box makes the first name current and puts it
    // in the edit text, so the typed text is put back afterwards.
    const QString text = box->currentText();
    QStringList names;
    names.reserve(packet.rows.size());
    for (const QVariantList &row : packet.rows)
        names << row.value(0).toString();
    box->clear();
    box->addItems(names);
    box->setEditText(text);
}

bool setPeriodDates(const QString &entry, QDateEdit *q, QDateEdit *z)
{
    QDate from;
    QDate to;
    if (!periodRange(entry, Clock::now(), &from, &to))
        return false;
    q->setDate(from);
    z->setDate(to);
    return true;
}
