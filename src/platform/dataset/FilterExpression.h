#pragma once

#include "FieldDef.h"

#include <QList>
#include <QVariant>

#include <memory>

// A dataset filter such as "xsje <> 0" or "(yx = 1) and khmc = 'A''B'":
// comparisons (= <> != < > <= >=, IS [NOT] NULL) between field names and
// literals, joined by AND, OR, NOT and parentheses. Names are matched
// without regard to case; a comparison involving NULL is false.
class FilterExpression
{
public:
    struct Node;
    ~FilterExpression();

    static std::unique_ptr<FilterExpression> parse(const QString &text, const QList<FieldDef> &fields,
                                                   QString *error);
    bool matches(const QVariantList &row) const;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> m_root;
    QList<FieldDef> m_fields;
};
