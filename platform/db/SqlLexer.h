#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vdb {

// A token of an SQL text. Strings, quoted names and comments are kept whole
// so that a rewrite never touches what is inside them.
struct SqlToken {
    enum class Kind {
        Whitespace,   // blanks and line breaks
        Comment,      // /* ... */ or -- ... (to the end of the line)
        Word,         // unquoted name or keyword: letters, digits, _, $, #
        QuotedName,   // "..." with "" inside
        String,       // '...' with '' inside
        Number,       // 12, 12.5, .5, 1e3
        Parameter,    // :name or :1 (text holds the whole token, colon included)
        Symbol        // anything else: ( ) , . ; = <> <= >= || (+) ...
    };
    Kind kind;
    QString text;     // the token exactly as written
    int offset = 0;   // position in the statement text
};

// Splits an SQL text into tokens. Never fails: an unterminated string or
// comment runs to the end of the text.
std::vector<SqlToken> tokenizeSql(const QString& sql);

// --- reading a token list ---------------------------------------------------

using SqlTokens = std::vector<SqlToken>;

// A run of tokens: begin and one past the last.
struct TokenSpan {
    int begin = 0;
    int end = 0;
};

// Neither blank nor comment.
bool isSignificant(const SqlToken& t);
// An unquoted word, compared without regard to case.
bool isWord(const SqlToken& t, const char* word);
bool isSymbol(const SqlToken& t, const char* symbol);
// A word or a quoted name: a part of a dotted name.
bool isNamePart(const SqlToken& t);
// A text that holds nothing but blanks and comments.
bool isBlankSql(const QString& sql);

// First significant token at or after i (limit when none).
int nextSignificant(const SqlTokens& t, int i, int limit);
// Last significant token at or before i (-1 when none before floor).
int previousSignificant(const SqlTokens& t, int i, int floor = 0);
// Indexes of the significant tokens of a span.
std::vector<int> significantIn(const SqlTokens& t, TokenSpan s);
// The span's text exactly as written, and without outer blanks.
QString spanText(const SqlTokens& t, TokenSpan s);
QString trimmedSpanText(const SqlTokens& t, TokenSpan s);

// The ")" closing the "(" at open; DatabaseError ORA-00907 when none
// before limit. matchingOpen looks backwards from a ")".
int matchingClose(const SqlTokens& t, int open, int limit);
int matchingOpen(const SqlTokens& t, int close);

// Splits a span at the separators that stand outside parentheses.
template <typename IsSeparator>
std::vector<TokenSpan> splitOutsideParentheses(const SqlTokens& t, TokenSpan s, IsSeparator isSeparator)
{
    std::vector<TokenSpan> parts;
    int depth = 0;
    int start = s.begin;
    for (int i = s.begin; i < s.end; ++i) {
        if (isSymbol(t[i], "("))
            ++depth;
        else if (isSymbol(t[i], ")"))
            --depth;
        else if (depth == 0 && isSeparator(i)) {
            parts.push_back({start, i});
            start = i + 1;
        }
    }
    parts.push_back({start, s.end});
    return parts;
}

// Splits a span at its commas outside parentheses.
std::vector<TokenSpan> splitAtCommas(const SqlTokens& t, TokenSpan s);

// --- dotted names ---------------------------------------------------------------

// Name of a name token as the engine compares it: unquoted in upper case,
// quoted as written (doubled quotes undone).
QString namePartText(const SqlToken& t);

// A dotted name a.b.c written without blanks around the dots.
struct NameChain {
    int begin = 0;
    int end = 0; // one past the last part
    std::vector<int> parts;
    QStringList names; // namePartText of each part
    QString name() const { return names.join(u'.'); }
};

// The chain that starts with the name token at i.
NameChain readChain(const SqlTokens& t, int i);
// The chain that ends with the name token at last.
NameChain readChainBackwards(const SqlTokens& t, int last);
// A name token that is not the continuation of a dotted name.
bool startsChain(const SqlTokens& t, int i);

// The parameter names a statement uses, in order of first use, without the
// colon and as written (callers compare them without regard to case).
QStringList sqlParameterNames(const QString& sql);

} // namespace vdb
