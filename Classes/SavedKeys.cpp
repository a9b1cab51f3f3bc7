/*
 * Builds the saved-settings keys that vary by number or atlas name, appending the value to any
 * prefix; department 5 gives IsLevel_Unlock_5.
 */
#include "SavedKeys.h"

namespace SavedKey {

std::string unlockKey(int department) {
    return "IsLevel_Unlock_" + std::to_string(department);
}

std::string skeletonFlagKey(const std::string& atlas) {
    return "SpineDataFlag_" + atlas;
}

std::string skeletonIndexKey(const std::string& atlas) {
    return "SpineDataIndexNumber_" + atlas;
}

std::string skeletonRecordKey(int record) {
    return std::to_string(record);
}

} // namespace SavedKey
