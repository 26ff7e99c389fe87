#include "SharedWriters.h"

namespace vdb::oracle {

using Kind = SqlToken::Kind;

QString sqlLiteral(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// '' is NULL in Oracle, wherever it is written:
//   where cidade = ''  ->  where cidade = NULL
Tokens emptyTextIsNull(const Tokens& t)
{
    Tokens out = t;
    for (SqlToken& tok : out)
        if (tok.kind == Kind::String && tok.text == QLatin1String("''")) tok = token(Kind::Word, QStringLiteral("NULL"));
    return out;
}

// A sequence draw becomes a call of the engine's sequence function:
//   vorta_pcp.sq_mix_corte.nextval  ->  VDB_NEXTVAL('VORTA_PCP.SQ_MIX_CORTE')
// Applies to any dotted name ending in NEXTVAL or CURRVAL.
Tokens sequenceDraws(const Tokens& t, const QString& functionPrefix)
{
    return rewriteChains(t, [&](const NameChain& chain, Tokens& out) {
        const SqlToken& tail = t[chain.parts.back()];
        if (chain.parts.size() < 2 || !(isWord(tail, "NEXTVAL") || isWord(tail, "CURRVAL"))) return false;
        QStringList sequence = chain.names;
        sequence.removeLast();
        appendSql(out, QStringLiteral("%1%2(%3)").arg(functionPrefix, tail.text.toUpper(), sqlLiteral(sequence.join(u'.'))));
        return true;
    });
}

// SYSDATE (without parentheses) is the session's clock:
//   select sysdate from dual  ->  select VDB_SYSDATE() from dual
Tokens sysdateCalls(const Tokens& t, const QString& clock)
{
    return rewriteChains(t, [&](const NameChain& chain, Tokens& out) {
        if (chain.parts.size() != 1 || !isWord(t[chain.begin], "SYSDATE")) return false;
        const int next = nextSignificant(t, chain.end, size(t));
        if (next < size(t) && isSymbol(t[next], "(")) return false;
        appendSql(out, clock);
        return true;
    });
}

// MINUS is the engine's EXCEPT.
Tokens minusIsExcept(const Tokens& t)
{
    Tokens out = t;
    for (int i = 0; i < size(out); ++i)
        if (isWord(out[i], "MINUS") && startsChain(out, i)) out[i] = token(Kind::Word, QStringLiteral("EXCEPT"));
    return out;
}

// Oracle's DELETE may leave out FROM:
//   delete loja.cliente where id = 1  ->  delete FROM loja.cliente where id = 1
Tokens deleteWithoutFrom(const Tokens& t)
{
    const int first = nextSignificant(t, 0, size(t));
    if (first >= size(t) || !isWord(t[first], "DELETE")) return t;
    const int target = nextSignificant(t, first + 1, size(t));
    if (target >= size(t) || isWord(t[target], "FROM")) return t;
    Tokens out;
    append(out, t, {0, first + 1});
    appendSql(out, QStringLiteral(" FROM"));
    append(out, t, {first + 1, size(t)});
    return out;
}

// Named parameters become numbered ones, the same name (any case) the same
// number:   where id = :id or pai = :ID  ->  where id = ?1 or pai = ?1
Tokens numberedParameters(const Tokens& t, const QString& prefix, QStringList& names)
{
    Tokens out = t;
    for (SqlToken& tok : out) {
        if (tok.kind != Kind::Parameter) continue;
        const QString name = tok.text.mid(1);
        int index = -1;
        for (int i = 0; i < names.size() && index < 0; ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) index = i;
        if (index < 0) {
            names << name;
            index = int(names.size()) - 1;
        }
        tok = token(Kind::Parameter, prefix + QString::number(index + 1));
    }
    return out;
}

// Oracle divides numbers exactly; engines would drop the fraction of
// integers:   7/2  ->  7* 1.0 /2
Tokens divisionKeepsFractions(const Tokens& t)
{
    Tokens out;
    out.reserve(t.size());
    for (const SqlToken& tok : t) {
        if (isSymbol(tok, "/"))
            appendSql(out, QStringLiteral("* 1.0 /"));
        else
            out.push_back(tok);
    }
    return out;
}

} // namespace vdb::oracle
