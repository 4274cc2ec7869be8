#pragma once

#include <QLatin1StringView>
#include <QString>

class QComboBox;
class QDateEdit;
class QWidget;
struct DataPacket;

// Small pieces the document list and the batch settlement dialog build their
// controls from.

template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

// An editable box of names: typed text stays as typed, the list offers names.
QComboBox *nameBox(QWidget *parent, const char *name);
// The operator names ("select ygxm from czy order by ygxm") and the customer
// names ("select khmc from khmc order by xh asc") in one request; false when
// the data module refused.
bool readNameLists(DataPacket &operators, DataPacket &customers);
// Puts the first column of a name query into the box's list; the typed text stays.
void fillNames(QComboBox *box, const DataPacket &packet);
// Sets the two dates from a period entry at the clock's now; false for an unknown entry.
bool setPeriodDates(const QString &entry, QDateEdit *q, QDateEdit *z);
