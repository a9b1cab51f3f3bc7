#pragma once
// The scene the hub pushes for a navigation target: departments 1..10 and the cash counter (11).
// A department that is not part of this build is stood in for by an empty scene whose root layer
// carries the department's class name and pops back to the hub (isBackToLevel 20) on the back key.

#include "cw/scene/Layer.h"

#include <string>

// The scene for `whichLevel` 1..11; null for any other value.
cw::RefPtr<cw::Scene> CreateDepartmentScene(int whichLevel);
// The class name of the scene for `whichLevel` ("Phase_1" .. "Phase_11_CaseCounter"; "" otherwise).
std::string DepartmentClassName(int whichLevel);

// The stand-in for a department that is not built yet.
class DepartmentPlaceholder : public cw::Layer {
  public:
    static cw::RefPtr<cw::Scene> scene(const std::string& className);
    static cw::RefPtr<DepartmentPlaceholder> create(const std::string& className);
    bool init() override;
    void onKeyBack() override;

    explicit DepartmentPlaceholder(std::string className) : name_(std::move(className)) {}

  private:
    std::string name_;
};
