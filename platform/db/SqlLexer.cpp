#include "SqlLexer.h"

namespace vdb {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past a quoted run starting at `start` (which holds the quote);
// a doubled quote stays inside.
int endOfQuoted(const QString& s, int start, QChar quote)
{
    int i = start + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return int(s.size());
}

int endOfNumber(const QString& s, int i)
{
    while (i < s.size() && s[i].isDigit()) ++i;
    if (i < s.size() && s[i] == u'.' && i + 1 < s.size() && s[i + 1].isDigit()) {
        ++i;
        while (i < s.size() && s[i].isDigit()) ++i;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (j < s.size() && s[j].isDigit()) {
            i = j;
            while (i < s.size() && s[i].isDigit()) ++i;
        }
    }
    return i;
}

int endOfSymbol(const QString& s, int i)
{
    static const char* const multi[] = {"(+)", "<>", "<=", ">=", "!=", "||", ":="};
    for (const char* m : multi) {
        const QString sym = QString::fromLatin1(m);
        if (QStringView(s).mid(i).startsWith(sym)) return i + int(sym.size());
    }
    return i + 1;
}

} // namespace

std::vector<SqlToken> tokenizeSql(const QString& s)
{
    std::vector<SqlToken> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const int start = i;
        const QChar c = s[i];
        SqlToken::Kind kind;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            kind = SqlToken::Kind::Whitespace;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int close = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            kind = SqlToken::Kind::Comment;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            kind = SqlToken::Kind::Comment;
        } else if (c == u'\'') {
            i = endOfQuoted(s, i, u'\'');
            kind = SqlToken::Kind::String;
        } else if (c == u'"') {
            i = endOfQuoted(s, i, u'"');
            kind = SqlToken::Kind::QuotedName;
        } else if (c == u':' && i + 1 < n && isWordChar(s[i + 1])) {
            ++i;
            while (i < n && isWordChar(s[i])) ++i;
            kind = SqlToken::Kind::Parameter;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            i = endOfNumber(s, c == u'.' ? i : i);
            if (i == start) i = endOfNumber(s, i + 1);
            kind = SqlToken::Kind::Number;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i])) ++i;
            kind = SqlToken::Kind::Word;
        } else {
            i = endOfSymbol(s, i);
            kind = SqlToken::Kind::Symbol;
        }
        out.push_back({kind, s.mid(start, i - start), start});
    }
    return out;
}

QStringList sqlParameterNames(const QString& sql)
{
    QStringList names;
    for (const SqlToken& t : tokenizeSql(sql)) {
        if (t.kind != SqlToken::Kind::Parameter) continue;
        const QString name = t.text.mid(1);
        bool seen = false;
        for (const QString& n : names) seen = seen || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen) names << name;
    }
    return names;
}

} // namespace vdb
