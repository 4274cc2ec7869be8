/*
 * Parses a filter text into a tree of Nodes and evaluates that tree against one row of values. The
 * Lexer cuts the text into tokens on demand. The Parser keeps one token ahead in m_tok and builds
 * the tree by recursive descent: OR binds loosest, then AND, then NOT, then a parenthesised group
 * or a single comparison. Field names are resolved to column indexes while parsing, so evaluation
 * only indexes into the row list. matches walks the tree with evaluate, and compareValues decides
 * how two values of possibly different types are ordered.
 */
#include "FilterExpression.h"

#include "Decimal.h"

#include <QDate>

// And and Or use both children and Not uses only left; Compare and IsNull use the field members
// instead. Children are owned through unique_ptr, so destroying the root frees the whole tree.
struct FilterExpression::Node
{
    enum Kind { And, Or, Not, Compare, IsNull } kind = Compare;
    std::unique_ptr<Node> left, right;
    // Compare / IsNull
    int field = -1;           // field on the left
    int rightField = -1;      // field on the right, or -1 for the literal
    QVariant literal;
    QString op;
    bool negate = false;      // IS NOT NULL
};

namespace {

// Keywords such as AND, OR, NOT, IS and NULL arrive as Name tokens; the parser tells them apart,
// not the lexer.
struct Token
{
    enum Type { End, Name, Number, String, Op, LParen, RParen } type = End;
    QString text;
};

class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    // Skips white space and reads one token. At the end of the text it yields End every time it is
    // called. On malformed input it returns false with *error set.
    bool next(Token *t, QString *error)
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
        if (m_pos >= m_s.size()) {
            *t = {Token::End, {}};
            return true;
        }
        const QChar c = m_s[m_pos];
        if (c == u'(' || c == u')') {
            *t = {c == u'(' ? Token::LParen : Token::RParen, QString(c)};
            ++m_pos;
            return true;
        }
        // In quoted text a doubled quote stands for one quote, so 'A''B' yields A'B. Reaching the
        // end before the closing quote is an error.
        if (c == u'\'') {
            QString value;
            ++m_pos;
            while (true) {
                if (m_pos >= m_s.size()) {
                    *error = QStringLiteral("unterminated text");
                    return false;
                }
                if (m_s[m_pos] == u'\'') {
                    if (m_pos + 1 < m_s.size() && m_s[m_pos + 1] == u'\'') {
                        value += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_s[m_pos++];
            }
            *t = {Token::String, value};
            return true;
        }
        // Bracketed or double-quoted names run to the first closing character, with no escape.
        // Their contents become a Name token as written, so such names may hold blanks.
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            const qsizetype end = m_s.indexOf(close, m_pos + 1);
            if (end < 0) {
                *error = QStringLiteral("unterminated name");
                return false;
            }
            *t = {Token::Name, m_s.mid(m_pos + 1, end - m_pos - 1)};
            m_pos = end + 1;
            return true;
        }
        // A leading minus or point counts as a number only when a digit follows, so "-5" and ".5"
        // are numbers. The run takes any mix of digits and points, so "1.2.3" is one token that
        // Decimal::parse later rejects as a bad number.
        if (c.isDigit() || ((c == u'-' || c == u'.') && m_pos + 1 < m_s.size() && m_s[m_pos + 1].isDigit())) {
            const qsizetype start = m_pos++;
            while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.'))
                ++m_pos;
            *t = {Token::Number, m_s.mid(start, m_pos - start)};
            return true;
        }
        if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            QString op(c);
            ++m_pos;
            // The second character is taken only if it is '=', or '>' after '<'. A lone '!' is
            // rejected, and "!=" is stored as "<>", so evaluate sees one spelling for not-equal.
            if (m_pos < m_s.size() && (m_s[m_pos] == u'=' || (c == u'<' && m_s[m_pos] == u'>'))) {
                op += m_s[m_pos];
                ++m_pos;
            }
            if (op == u"!") {
                *error = QStringLiteral("bad operator");
                return false;
            }
            *t = {Token::Op, op == u"!=" ? QStringLiteral("<>") : op};
            return true;
        }
        // Unquoted names start with a letter or underscore and go on with letters, digits and
        // underscores.
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_pos++;
            while (m_pos < m_s.size() && (m_s[m_pos].isLetterOrNumber() || m_s[m_pos] == u'_'))
                ++m_pos;
            *t = {Token::Name, m_s.mid(start, m_pos - start)};
            return true;
        }
        *error = QStringLiteral("unexpected character '%1'").arg(c);
        return false;
    }

private:
    // This is a reference, not a copy, so the text must outlive the Lexer. Inside
    // FilterExpression::parse it does, because the Parser lives only for that call.
    const QString &m_s;
    qsizetype m_pos = 0;
};

class Parser
{
public:
    Parser(const QString &text, const QList<FieldDef> &fields, QString *error)
        : m_lexer(text), m_fields(fields), m_error(error)
    {
    }

    // Loads the first token into m_tok, then requires the whole text to be used: "x = 1 y" parses
    // x = 1 and then fails on the leftover y.
    std::unique_ptr<FilterExpression::Node> parseAll()
    {
        if (!advance())
            return nullptr;
        auto node = parseOr();
        if (node && m_tok.type != Token::End) {
            *m_error = QStringLiteral("unexpected '%1'").arg(m_tok.text);
            return nullptr;
        }
        return node;
    }

private:
    using NodePtr = std::unique_ptr<FilterExpression::Node>;

    // Every advance can fail on a lexer error with *m_error already set; callers then return
    // nullptr, and that null travels up to parseAll.
    bool advance() { return m_lexer.next(&m_tok, m_error); }
    // The comparison ignores case, so AND, And and and all match.
    bool isKeyword(const char16_t *kw) const
    {
        return m_tok.type == Token::Name && m_tok.text.compare(QStringView(kw), Qt::CaseInsensitive) == 0;
    }

    // Builds left-leaning trees: "a=1 or b=2 or c=3" becomes Or(Or(a=1, b=2), c=3).
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (left && isKeyword(u"or")) {
            if (!advance())
                return nullptr;
            NodePtr right = parseAnd();
            if (!right)
                return nullptr;
            left = combine(FilterExpression::Node::Or, std::move(left), std::move(right));
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (left && isKeyword(u"and")) {
            if (!advance())
                return nullptr;
            NodePtr right = parseNot();
            if (!right)
                return nullptr;
            left = combine(FilterExpression::Node::And, std::move(left), std::move(right));
        }
        return left;
    }

    NodePtr parseNot()
    {
        // Each parenthesised group comes back through here by way of parseOr and parseAnd. The
        // counter therefore bounds the nesting of both NOT and parentheses, and deep input fails
        // with an error instead of recursing without limit.
        if (++m_depth > 200) {
            *m_error = QStringLiteral("expression too deep");
            return nullptr;
        }
        NodePtr result;
        if (isKeyword(u"not")) {
            if (!advance())
                return nullptr;
            // NOT takes only the next NOT or primary, so "not a = 1 and b = 2" is And(Not(a = 1),
            // b = 2).
            NodePtr inner = parseNot();
            if (inner) {
                result = std::make_unique<FilterExpression::Node>();
                result->kind = FilterExpression::Node::Not;
                result->left = std::move(inner);
            }
        } else {
            result = parsePrimary();
        }
        --m_depth;
        return result;
    }

    NodePtr parsePrimary()
    {
        if (m_tok.type == Token::LParen) {
            if (!advance())
                return nullptr;
            NodePtr inner = parseOr();
            if (!inner)
                return nullptr;
            if (m_tok.type != Token::RParen) {
                *m_error = QStringLiteral("missing ')'");
                return nullptr;
            }
            if (!advance())
                return nullptr;
            return inner;
        }
        auto node = std::make_unique<FilterExpression::Node>();
        // Left operand: a field name, or a literal compared with a field.
        Token leftTok = m_tok;
        if (!advance())
            return nullptr;
        // Only a field may stand before IS; negate records an optional NOT before NULL.
        if (isKeyword(u"is")) {
            node->kind = FilterExpression::Node::IsNull;
            node->field = fieldOf(leftTok);
            if (node->field < 0)
                return nullptr;
            if (!advance())
                return nullptr;
            if (isKeyword(u"not")) {
                node->negate = true;
                if (!advance())
                    return nullptr;
            }
            if (!isKeyword(u"null")) {
                *m_error = QStringLiteral("expected NULL");
                return nullptr;
            }
            if (!advance())
                return nullptr;
            return node;
        }
        if (m_tok.type != Token::Op) {
            *m_error = QStringLiteral("expected a comparison");
            return nullptr;
        }
        node->op = m_tok.text;
        if (!advance())
            return nullptr;
        Token rightTok = m_tok;
        if (!advance())
            return nullptr;
        // "5 < x" is stored as x > 5, and mirrored keeps the meaning; = and <> stay as they are.
        // If both sides are literals, the swap still leaves a literal on the left, and fieldOf
        // reports it.
        if (leftTok.type != Token::Name) {
            // literal op field: swap sides and mirror the operator
            std::swap(leftTok, rightTok);
            node->op = mirrored(node->op);
        }
        node->field = fieldOf(leftTok);
        if (node->field < 0)
            return nullptr;
        // A Name on the right is a second field, read per row. A Number becomes a Decimal literal
        // and quoted text stays a string; compareValues converts both as needed.
        if (rightTok.type == Token::Name) {
            node->rightField = fieldOf(rightTok);
            if (node->rightField < 0)
                return nullptr;
        } else if (rightTok.type == Token::Number) {
            const auto d = Decimal::parse(rightTok.text);
            if (!d) {
                *m_error = QStringLiteral("bad number");
                return nullptr;
            }
            node->literal = QVariant::fromValue(*d);
        } else if (rightTok.type == Token::String) {
            node->literal = rightTok.text;
        } else {
            *m_error = QStringLiteral("expected a value");
            return nullptr;
        }
        return node;
    }

    static QString mirrored(const QString &op)
    {
        if (op == u"<")
            return QStringLiteral(">");
        if (op == u">")
            return QStringLiteral("<");
        if (op == u"<=")
            return QStringLiteral(">=");
        if (op == u">=")
            return QStringLiteral("<=");
        return op;
    }

    // A linear lookup that ignores case; the first field whose name matches wins.
    int fieldOf(const Token &t)
    {
        if (t.type != Token::Name) {
            *m_error = QStringLiteral("expected a field name");
            return -1;
        }
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].name.compare(t.text, Qt::CaseInsensitive) == 0)
                return i;
        }
        *m_error = QStringLiteral("unknown field %1").arg(t.text);
        return -1;
    }

    static NodePtr combine(FilterExpression::Node::Kind kind, NodePtr l, NodePtr r)
    {
        auto n = std::make_unique<FilterExpression::Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    Lexer m_lexer;
    const QList<FieldDef> &m_fields;
    QString *m_error;
    Token m_tok;
    int m_depth = 0;
};

// Brings a value to Decimal for numeric comparison. Booleans count as 0 and 1, and text must be
// plain decimal text that Decimal::parse accepts. Any other type gives nullopt.
std::optional<Decimal> asDecimal(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal::fromInteger(v.toLongLong());
    case QMetaType::Double:
        return Decimal::fromDouble(v.toDouble());
    case QMetaType::Bool:
        return Decimal::fromInteger(v.toBool() ? 1 : 0);
    case QMetaType::QString:
        return Decimal::parse(v.toString());
    default:
        return std::nullopt;
    }
}

// The rules are tried in order. Two strings compare as text, with case counting. A date or
// datetime on the left compares as a datetime, with text on the right read as ISO. Anything else
// compares as Decimal. *comparable false means the pair has no order, e.g. a string field holding
// "abc" against 5.
int compareValues(const QVariant &a, const QVariant &b, bool *comparable)
{
    *comparable = true;
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText && bText)
        return a.toString().compare(b.toString());
    if (a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = bText ? QDateTime::fromString(b.toString(), Qt::ISODate) : b.toDateTime();
        if (!y.isValid()) {
            *comparable = false;
            return 0;
        }
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const auto x = asDecimal(a);
    const auto y = asDecimal(b);
    if (x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    *comparable = false;
    return 0;
}

// A comparison with NULL is false, but Not inverts that result, so "not (x = 1)" is true when x is
// NULL.
bool evaluate(const FilterExpression::Node &n, const QVariantList &row)
{
    using Node = FilterExpression::Node;
    switch (n.kind) {
    case Node::And:
        return evaluate(*n.left, row) && evaluate(*n.right, row);
    case Node::Or:
        return evaluate(*n.left, row) || evaluate(*n.right, row);
    case Node::Not:
        return !evaluate(*n.left, row);
    case Node::IsNull: {
        // QList::value returns an invalid QVariant for an index out of range, and that counts as
        // null here.
        const QVariant v = row.value(n.field);
        const bool null = !v.isValid() || v.isNull();
        return n.negate ? !null : null;
    }
    case Node::Compare: {
        const QVariant left = row.value(n.field);
        const QVariant right = n.rightField >= 0 ? row.value(n.rightField) : n.literal;
        if (!left.isValid() || left.isNull() || !right.isValid() || right.isNull())
            return false;
        bool comparable = false;
        const int c = compareValues(left, right, &comparable);
        if (!comparable)
            return false;
        if (n.op == u"=")
            return c == 0;
        if (n.op == u"<>")
            return c != 0;
        if (n.op == u"<")
            return c < 0;
        if (n.op == u">")
            return c > 0;
        if (n.op == u"<=")
            return c <= 0;
        return c >= 0;
    }
    }
    return false;
}

} // namespace

FilterExpression::~FilterExpression() = default;

// error may be null, and messages then go to a local string. On failure the result is null; on
// success the field list is copied into the expression.
std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text, const QList<FieldDef> &fields,
                                                          QString *error)
{
    QString localError;
    QString *err = error ? error : &localError;
    Parser parser(text, fields, err);
    auto root = parser.parseAll();
    if (!root)
        return nullptr;
    std::unique_ptr<FilterExpression> expr(new FilterExpression);
    expr->m_root = std::move(root);
    expr->m_fields = fields;
    return expr;
}

// m_root is never null here: the constructor is private, and parse returns null rather than an
// expression without a root.
bool FilterExpression::matches(const QVariantList &row) const
{
    return evaluate(*m_root, row);
}
