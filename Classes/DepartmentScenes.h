#pragma once
// The scene the hub pushes for a navigation target: departments 1..10 and the cash counter (11).

#include "cw/scene/Layer.h"

#include <string>

// The scene for `whichLevel` 1..11; null (and a log line) for any other value.
cw::RefPtr<cw::Scene> CreateDepartmentScene(int whichLevel);
// The class name of the scene for `whichLevel` ("Phase_1" .. "Phase_11_CaseCounter"; "" otherwise).
std::string DepartmentClassName(int whichLevel);
