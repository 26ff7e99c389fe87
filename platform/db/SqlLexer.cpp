/*
 * Cuts SQL text into tokens that touch without gaps, so joining their texts gives the statement
 * back, and offers the helpers that read such a list. The helpers work on indexes into the whole
 * token list, with spans that end one past their last token. Blanks and comments remain in the
 * list, so a reader steps over them with the significant-token helpers, while dotted names are
 * read from directly adjacent tokens.
 */
#include "SqlLexer.h"

#include "Errors.h"

namespace vdb {

namespace {

bool isWordChar(QChar c)
{
    // Digits count, which is why :1 is a parameter and why the tokenizer tests for a number before
    // it tests for a word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Index just past a quoted run starting at `start` (which holds the quote);
// a doubled quote stays inside.
int endOfQuoted(const QString& s, int start, QChar quote)
{
    int i = start + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            // In 'it''s' the quotes at 3 and 4 are skipped as a pair, and the one at 6 closes the
            // run, giving 7.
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
    // The point belongs to the number only when a digit follows; otherwise it is left to become a
    // symbol of its own.
    if (i < s.size() && s[i] == u'.' && i + 1 < s.size() && s[i + 1].isDigit()) {
        ++i;
        while (i < s.size() && s[i].isDigit()) ++i;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
        // The exponent is taken only once a digit is seen, so 1e3 is one number but 1em is the
        // number 1 and the word em.
        if (j < s.size() && s[j].isDigit()) {
            i = j;
            while (i < s.size() && s[i].isDigit()) ++i;
        }
    }
    return i;
}

int endOfSymbol(const QString& s, int i)
{
    // None of these begins another, so their order is free. Because (+) is one token, it does not
    // count as a parenthesis when depths are tracked; written with blanks inside, it becomes
    // separate tokens.
    static constexpr QLatin1StringView multi[] = {QLatin1StringView("(+)"), QLatin1StringView("<>"),
                                                   QLatin1StringView("<="),  QLatin1StringView(">="),
                                                   QLatin1StringView("!="),  QLatin1StringView("||"),
                                                   QLatin1StringView(":=")};
    const QStringView rest = QStringView(s).mid(i);
    for (const QLatin1StringView sym : multi)
        if (rest.startsWith(sym)) return i + int(sym.size());
    return i + 1;
}

} // namespace

std::vector<SqlToken> tokenizeSql(const QString& s)
{
    std::vector<SqlToken> out;
    int i = 0;
    const int n = int(s.size());
    // The order of the tests matters: comments come before symbols, which would otherwise take
    // their first character. Every branch moves i forward, so the loop ends.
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
            // The line break is left out of the comment and starts the next whitespace token.
            kind = SqlToken::Kind::Comment;
        } else if (c == u'\'') {
            i = endOfQuoted(s, i, u'\'');
            kind = SqlToken::Kind::String;
        } else if (c == u'"') {
            i = endOfQuoted(s, i, u'"');
            // A colon followed by = fails the next test, since = is no word character, and so :=
            // is read as a symbol.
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
    // Every parameter starts with a colon: a text without one has none.
    if (!sql.contains(u':')) return names;
    // Going through tokens keeps colons inside strings, quoted names and comments from being taken
    // for parameters.
    for (const SqlToken& t : tokenizeSql(sql)) {
        if (t.kind != SqlToken::Kind::Parameter) continue;
        const QString name = t.text.mid(1);
        bool seen = false;
        // The first spelling wins: :Id followed by :ID gives only Id.
        for (const QString& n : names) seen = seen || n.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen) names << name;
    }
    return names;
}

bool isSignificant(const SqlToken& t)
{
    return t.kind != SqlToken::Kind::Whitespace && t.kind != SqlToken::Kind::Comment;
}

bool isWord(const SqlToken& t, const char* word)
{
    // Words of other lengths never match, in any case: that look is cheap.
    const QLatin1String expected(word);
    return t.kind == SqlToken::Kind::Word && t.text.size() == expected.size()
        && t.text.compare(expected, Qt::CaseInsensitive) == 0;
}

bool isSymbol(const SqlToken& t, const char* symbol)
{
    return t.kind == SqlToken::Kind::Symbol && t.text == QLatin1String(symbol);
}

bool isNamePart(const SqlToken& t)
{
    return t.kind == SqlToken::Kind::Word || t.kind == SqlToken::Kind::QuotedName;
}

bool isBlankSql(const QString& sql)
{
    for (const SqlToken& t : tokenizeSql(sql))
        if (isSignificant(t)) return false;
    return true;
}

// A significant token at i is returned itself, so pass i + 1 to move on. Compare the result with
// limit before using it as an index.
int nextSignificant(const SqlTokens& t, int i, int limit)
{
    while (i < limit && !isSignificant(t[size_t(i)])) ++i;
    return i;
}

// The floor must not be negative, as the loop indexes the list down to it.
int previousSignificant(const SqlTokens& t, int i, int floor)
{
    while (i >= floor && !isSignificant(t[size_t(i)])) --i;
    return i >= floor ? i : -1;
}

std::vector<int> significantIn(const SqlTokens& t, TokenSpan s)
{
    std::vector<int> out;
    for (int i = s.begin; i < s.end; ++i)
        if (isSignificant(t[size_t(i)])) out.push_back(i);
    return out;
}

QString spanText(const SqlTokens& t, TokenSpan s)
{
    QString out;
    for (int i = s.begin; i < s.end; ++i) out += t[size_t(i)].text;
    return out;
}

// Only outer blanks go; a comment at either end of the span stays in the text.
QString trimmedSpanText(const SqlTokens& t, TokenSpan s)
{
    return spanText(t, s).trimmed();
}

// The token at open must be the parenthesis itself, since it raises the depth from 0 to 1. In
// (a(b)c) the depth goes 1, 2, 1, 0, and the last token is returned.
int matchingClose(const SqlTokens& t, int open, int limit)
{
    int depth = 0;
    for (int i = open; i < limit; ++i) {
        if (isSymbol(t[size_t(i)], "("))
            ++depth;
        else if (isSymbol(t[size_t(i)], ")") && --depth == 0)
            return i;
    }
    throw DatabaseError(QStringLiteral("ORA-00907: missing right parenthesis"));
}

// The mirror of matchingClose: it starts on the closing parenthesis and may go back to the first
// token of the list, with no lower bound to pass.
int matchingOpen(const SqlTokens& t, int close)
{
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (isSymbol(t[size_t(i)], ")"))
            ++depth;
        else if (isSymbol(t[size_t(i)], "(") && --depth == 0)
            return i;
    }
    throw DatabaseError(QStringLiteral("ORA-00907: missing left parenthesis"));
}

// Empty parts are kept: a,,b gives three spans, and an empty span gives one empty part. The blanks
// around a comma stay in the parts.
std::vector<TokenSpan> splitAtCommas(const SqlTokens& t, TokenSpan s)
{
    return splitOutsideParentheses(t, s, [&](int i) { return isSymbol(t[size_t(i)], ","); });
}

QString namePartText(const SqlToken& t)
{
    // The outer quotes go and each inner pair becomes one, so "a""b" reads as a"b, while an
    // unquoted emp becomes EMP.
    if (t.kind == SqlToken::Kind::QuotedName)
        return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t.text.toUpper();
}

NameChain readChain(const SqlTokens& t, int i)
{
    NameChain c;
    c.begin = i;
    c.parts.push_back(i);
    const int n = int(t.size());
    // The dot and the name after it are taken together or not at all, so t.* ends at t and a blank
    // beside a dot ends the chain.
    while (i + 2 < n && isSymbol(t[size_t(i + 1)], ".") && isNamePart(t[size_t(i + 2)])) {
        i += 2;
        c.parts.push_back(i);
    }
    c.end = i + 1;
    for (int p : c.parts) c.names << namePartText(t[size_t(p)]);
    return c;
}

NameChain readChainBackwards(const SqlTokens& t, int last)
{
    int first = last;
    while (first - 2 >= 0 && isSymbol(t[size_t(first - 1)], ".") && isNamePart(t[size_t(first - 2)])) first -= 2;
    // Reading goes forward again from the start found, so a last that stands in the middle of
    // a.b.c still yields all three parts.
    return readChain(t, first);
}

// Lets a walk over the tokens meet each dotted name once: in a.b only a starts a chain. Only the
// token directly before is looked at, matching how readChain treats blanks.
bool startsChain(const SqlTokens& t, int i)
{
    return isNamePart(t[size_t(i)]) && !(i > 0 && isSymbol(t[size_t(i - 1)], "."));
}

} // namespace vdb
