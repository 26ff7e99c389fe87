// Two workstations on one database, each with a session of its own: the
// keys they draw never repeat, and each reads what the other saved. On
// either engine (MIXCORTE_ENGINE).

#include "ScratchDatabase.h"

#include "Driver.h"
#include "QuerySupport.h"
#include "mixcorte/MixCorteModel.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using mixcorte::server::ScratchDatabase;
using vdb::Variant;

// Gives the first column of the first row. A query without rows gives a default Variant rather
// than an error, so a mix that was not saved shows up as a failed comparison.
Variant valueIn(vdb::Connection& session, const QString& sql, const vdb::ParamList& params = {})
{
    auto cursor = session.open(sql, params);
    return cursor->next() ? cursor->value(0) : Variant();
}

// Each call takes a new number from the sequence, so a caller that needs the key again has to keep
// the result.
double drawnKey(vdb::Connection& session)
{
    return valueIn(session, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(mixcorte::SequenceMix)).toFloat();
}

// The key is drawn by the caller beforehand. The commit is what lets the other session see the
// row; left open, the transaction would hide it from the reads that follow.
void saveMix(vdb::Connection& session, double key, const QString& description)
{
    session.startTransaction();
    session.execute(mixcorte::mixInsertSql().join(u'\n'),
                    {{QStringLiteral("ID_MIX_CORTE"), key}, {QStringLiteral("DESCRICAO"), description},
                     {QStringLiteral("FORMA_PESAGEM"), QStringLiteral("B")}});
    session.commit();
}

TEST(TwoWorkstations, DrawKeysThatNeverRepeatAndReadWhatTheOtherSaved)
{
    const ScratchDatabase db;
    auto first = db.openSession();
    auto second = db.openSession();

    std::set<double> keys;
    for (int draw = 0; draw < 10; ++draw) {
        keys.insert(drawnKey(*first));
        keys.insert(drawnKey(*second));
    }
    // Ten rounds with two sessions make 20 draws. The set drops duplicates, so a single repeated
    // key would leave 19. Gaps and order between the sessions do not matter.
    EXPECT_EQ(keys.size(), 20u);

    const double firstsMix = drawnKey(*first);
    const double secondsMix = drawnKey(*second);
    saveMix(*first, firstsMix, QStringLiteral("MIX DA BALANÇA 1"));
    saveMix(*second, secondsMix, QStringLiteral("MIX DA BALANÇA 2"));

    const QString description = QStringLiteral("SELECT DESCRICAO FROM VORTA_PCP.MIX_CORTE WHERE ID_MIX_CORTE = :id");
    // The reads are crossed: the second session looks for the first one's key, and the first for
    // the second's.
    EXPECT_EQ(valueIn(*second, description, {{QStringLiteral("id"), firstsMix}}), Variant("MIX DA BALANÇA 1"));
    EXPECT_EQ(valueIn(*first, description, {{QStringLiteral("id"), secondsMix}}), Variant("MIX DA BALANÇA 2"));
}

} // namespace
