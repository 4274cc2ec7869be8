/*
 * Fills a two-column tree either with dataset fields or with script functions and system values.
 * Each leaf keeps its bracketed expression under ExpressionRole, while group rows keep nothing.
 * That stored expression feeds both ways out: a double click emits insertRequested, and a drag
 * packs it into QMimeData under the canvas's expression type and as plain text.
 */
#include "ExpressionTree.h"

#include "DesignCanvas.h"
#include "DesignDocument.h"

#include "platform/report/Report.h"

#include <QHeaderView>
#include <QMimeData>

ExpressionTree::ExpressionTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setDragEnabled(true);
    // DragOnly means the tree starts drags but never accepts drops.
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString expression = expressionOf(item);
        if (!expression.isEmpty())
            Q_EMIT insertRequested(expression);
    });
}

QString ExpressionTree::expressionOf(const QTreeWidgetItem *item)
{
    // A null item gives an empty string, the same as a group row, so callers need one check.
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

void ExpressionTree::showDataSets(const Report &report)
{
    // Each call clears first, so calling again replaces the rows instead of adding to them.
    clear();
    setHeaderLabels({QStringLiteral("数据集 / 字段"), QStringLiteral("字段名")});
    for (const QString &name : report.dataSetNames()) {
        auto *group = new QTreeWidgetItem(this, {name});
        // Groups are enabled but neither selectable nor draggable, so only leaves reach mimeData
        // and the double-click handler.
        group->setFlags(Qt::ItemIsEnabled);
        for (const ReportDataField &f : report.dataSetFields(name)) {
            // The second column shows the field's own name only when it has an alias; otherwise it
            // stays blank.
            auto *leaf = new QTreeWidgetItem(group, {f.templateName(), f.alias.isEmpty() ? QString() : f.field});
            const QString expression = DesignDocument::fieldExpression(name, f.templateName());
            leaf->setData(0, ExpressionRole, expression);
            leaf->setToolTip(0, expression);
            leaf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    expandAll();
}

void ExpressionTree::showFunctions(const Report &report)
{
    clear();
    setHeaderLabels({QStringLiteral("函数"), QStringLiteral("说明")});
    QHash<QString, QTreeWidgetItem *> groups;
    auto groupFor = [&](const QString &category) {
        // The hash hands back a reference to the stored pointer, so a category's group is made on
        // first use and reused afterwards.
        QTreeWidgetItem *&group = groups[category];
        if (!group) {
            group = new QTreeWidgetItem(this, {category});
            group->setFlags(Qt::ItemIsEnabled);
        }
        return group;
    };
    auto addLeaf = [&](QTreeWidgetItem *group, const QString &name, const QString &description,
                       const QString &expression, const QString &tip) {
        auto *leaf = new QTreeWidgetItem(group, {name, description});
        leaf->setData(0, ExpressionRole, expression);
        leaf->setToolTip(0, tip);
        leaf->setToolTip(1, tip);
        leaf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    };
    for (const ReportFunction &f : report.functions()) {
        QString tip = f.declaration;
        if (!f.description.isEmpty())
            tip += QStringLiteral("\n") + f.description;
        // A function becomes a call with no arguments: a function named Sum inserts "[Sum()]". An
        // empty category goes under 其他函数.
        addLeaf(groupFor(f.category.isEmpty() ? QStringLiteral("其他函数") : f.category), f.name, f.description,
                QStringLiteral("[") + f.name + QStringLiteral("()]"), tip);
    }
    QTreeWidgetItem *system = groupFor(QStringLiteral("系统变量"));
    const std::pair<const char16_t *, const char16_t *> values[] = {
        {u"Page#", u"页码"}, {u"TotalPages#", u"总页数"}, {u"Line#", u"行号"}, {u"Date", u"日期"}, {u"Time", u"时间"}};
    for (const auto &[name, description] : values) {
        const QString n = QString::fromUtf16(name);
        // System values carry no parentheses, so Page# inserts "[Page#]".
        addLeaf(system, n, QString::fromUtf16(description), QStringLiteral("[") + n + QStringLiteral("]"),
                QString::fromUtf16(description));
    }
    expandAll();
}

QStringList ExpressionTree::mimeTypes() const
{
    return {DesignCanvas::expressionMimeType(), QStringLiteral("text/plain")};
}

QMimeData *ExpressionTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first item counts, which matches single selection.
    if (items.isEmpty() || expressionOf(items.first()).isEmpty())
        return nullptr;
    const QString expression = expressionOf(items.first());
    auto *data = new QMimeData;
    data->setData(DesignCanvas::expressionMimeType(), expression.toUtf8());
    data->setText(expression);
    return data;
}
