#pragma once
// For tests of what only the walk of every centre gives (a progress call at
// every kProgressInterval-th centre): turns the passing of quiet stretches
// off for as long as it lives, and puts the settings of the environment
// back after.
#include "ParallelWalk.h"

class LiteralScanScope {
public:
    LiteralScanScope()
    {
        WalkSettings settings = CurrentWalkSettings();
        settings.passQuiet = false;
        SetWalkSettings(settings);
    }
    ~LiteralScanScope() { RestoreDefaultWalkSettings(); }
    LiteralScanScope(const LiteralScanScope&) = delete;
    LiteralScanScope& operator=(const LiteralScanScope&) = delete;
};
