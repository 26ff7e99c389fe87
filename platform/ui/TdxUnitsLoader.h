#pragma once

#include <functional>
#include <vector>

// The grid layer's deferred initialisation. Grid units queue their start-up
// and clean-up work while the module is being loaded; the module's start-up
// block runs the queue once Qt is ready, and dxFinalize runs the clean-up
// before the module is unloaded.
class TdxUnitsLoader {
public:
    static TdxUnitsLoader& Instance();

    // Queues a unit; `finalize` may be empty.
    void AddUnit(std::function<void()> initialize, std::function<void()> finalize);
    // Runs every queued initialisation not run yet, in queue order.
    void Initialize();
    // Runs the clean-ups in reverse order (once).
    void Finalize();

    bool Initialized() const { return initialized_; }
    bool Finalized() const { return finalized_; }

private:
    struct Unit {
        std::function<void()> initialize;
        std::function<void()> finalize;
        bool started = false;
    };
    std::vector<Unit> units_;
    bool initialized_ = false;
    bool finalized_ = false;
};

// The grid layer's finalisation for a module about to be unloaded.
void dxFinalize();

// The text the grid layer reports when a module is unloaded without
// dxFinalize having run.
inline constexpr const char* dxNeedFinalizeMessage = "Need call dxFinalize before free library!";
