#pragma once

#include <QTreeWidget>

class Report;

// A tree whose leaves stand for [expressions]: the fields of the report's
// datasets under their aliases, or the script functions by category. A leaf
// drags onto the canvas as a new text object, or is inserted into the text
// being edited by a double click.
class ExpressionTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int ExpressionRole = Qt::UserRole + 1;

    explicit ExpressionTree(QWidget *parent = nullptr);

    // The datasets bound to the report, each with its fields (alias first,
    // the field's own name beside it).
    void showDataSets(const Report &report);
    // The registered script functions by category, and the values every
    // report knows (page number, date …).
    void showFunctions(const Report &report);

    // The leaf's [expression]; empty for a group.
    static QString expressionOf(const QTreeWidgetItem *item);

Q_SIGNALS:
    void insertRequested(const QString &expression);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};
