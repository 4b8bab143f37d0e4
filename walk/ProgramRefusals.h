#pragma once
// The refusals Orvanti and Pelmora mean to show, for the random walk through them.

#include "framework/gui/RandomWalk.h"

// Adds to the walk the refusals both programs mean to show, beside the framework's own.
void AddProgramRefusals(TestKit::TRandomWalk& walk);
