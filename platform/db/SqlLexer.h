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

// The parameter names a statement uses, in order of first use, without the
// colon and as written (callers compare them without regard to case).
QStringList sqlParameterNames(const QString& sql);

} // namespace vdb
