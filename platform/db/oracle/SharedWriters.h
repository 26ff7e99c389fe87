#pragma once

// Rewrites of the Oracle dialect that every engine's writer makes alike,
// each told the engine's own words where they differ.

#include "OracleReading.h"

#include <QStringList>

namespace vdb::oracle {

// A rewrite that needs nothing but the tokens, as a pass of any driver's
// table (whatever its context):   {"MINUS", tokensOnly<minusIsExcept>}
template <Tokens (*Rewrite)(const Tokens&), typename Context> Tokens tokensOnly(const Tokens& t, Context&)
{
    return Rewrite(t);
}

// A text as an SQL string literal.
QString sqlLiteral(const QString& text);

// Runs `rewrite` on each chain (dotted name) of the stream; it appends the
// chain's new tokens and returns true, or returns false to keep the chain.
template <typename Rewrite> Tokens rewriteChains(const Tokens& t, Rewrite rewrite)
{
    Tokens out;
    out.reserve(t.size());
    for (int i = 0; i < size(t);) {
        if (!startsChain(t, i)) {
            out.push_back(t[i++]);
            continue;
        }
        const NameChain chain = readChain(t, i);
        if (!rewrite(chain, out)) append(out, t, {chain.begin, chain.end});
        i = chain.end;
    }
    return out;
}

// '' is NULL in Oracle, wherever it is written:
//   where cidade = ''  ->  where cidade = NULL
Tokens emptyTextIsNull(const Tokens& t);

// A sequence draw becomes a call of the engine's sequence function, named
// `functionPrefix` NEXTVAL or CURRVAL:
//   vorta_pcp.sq_mix_corte.nextval  ->  VDB_NEXTVAL('VORTA_PCP.SQ_MIX_CORTE')
// Applies to any dotted name ending in NEXTVAL or CURRVAL.
Tokens sequenceDraws(const Tokens& t, const QString& functionPrefix);

// SYSDATE (without parentheses) becomes the engine's `clock` expression.
Tokens sysdateCalls(const Tokens& t, const QString& clock);

// Oracle divides numbers exactly; engines would drop the fraction of
// integers:   7/2  ->  7* 1.0 /2
Tokens divisionKeepsFractions(const Tokens& t);

// MINUS is the standard EXCEPT.
Tokens minusIsExcept(const Tokens& t);

// Oracle's DELETE may leave out FROM:
//   delete loja.cliente where id = 1  ->  delete FROM loja.cliente where id = 1
Tokens deleteWithoutFrom(const Tokens& t);

// Named parameters become numbered ones written `prefix` n, the same name
// (any case) the same number; `names` gets the name of each number:
//   where id = :id or pai = :ID  ->  where id = ?1 or pai = ?1
Tokens numberedParameters(const Tokens& t, const QString& prefix, QStringList& names);

} // namespace vdb::oracle
