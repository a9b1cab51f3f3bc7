#pragma once
// The cheering and try-again vocals the departments hand DepartmentFrame::playVocal, by its 1-based
// index: cheering at 1..11, trying again at 12..14. A department that opens with spoken prompts puts
// them over the first rows and cheers only from the rows after them.

#include <string>
#include <vector>

inline constexpr int kFirstCheerVocal = 1;
inline constexpr int kCheerVocalCount = 11;
inline constexpr int kFirstTryAgainVocal = 12;
inline constexpr int kTryAgainVocalCount = 3;

const std::vector<std::string>& CheerVocals();

// CheerVocals with rows 1, 2, ... replaced by `prompts`.
std::vector<std::string> CheerVocalsOpeningWith(const std::vector<std::string>& prompts);
