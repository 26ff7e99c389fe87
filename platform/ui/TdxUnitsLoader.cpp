/*
 * Queues pairs of start-up and clean-up callbacks, running the former in queue order and the
 * latter in reverse.
 */
#include "TdxUnitsLoader.h"


TdxUnitsLoader& TdxUnitsLoader::Instance()
{
    static TdxUnitsLoader loader;
    return loader;
}

void TdxUnitsLoader::AddUnit(std::function<void()> initialize, std::function<void()> finalize)
{
    units_.push_back({std::move(initialize), std::move(finalize)});
}

void TdxUnitsLoader::Initialize()
{
    for (Unit& unit : units_) {
        if (unit.started) continue;
        // Set before the call, so a nested Initialize doesn't start the unit twice.
        unit.started = true;
        if (unit.initialize) unit.initialize();
    }
    initialized_ = true;
    finalized_ = false;
}

void TdxUnitsLoader::Finalize()
{
    if (finalized_) return;
    for (auto unit = units_.rbegin(); unit != units_.rend(); ++unit) {
        // A unit never started gets no clean-up; the reset below lets a later Initialize start it
        // again.
        if (unit->started && unit->finalize) unit->finalize();
        unit->started = false;
    }
    finalized_ = true;
    initialized_ = false;
}

void dxFinalize()
{
    TdxUnitsLoader::Instance().Finalize();
}
