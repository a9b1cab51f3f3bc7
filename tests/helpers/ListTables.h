#pragma once
// The hub's fixed tables written out for the tests, so that a test compares the game against these
// values and never against the game's own tables: the view offset of each department, the caps, the
// spoken names, and the picture that stands for a listed item in the pop-up, the scroll box and the
// carrier.

#include <array>
#include <cstdio>
#include <string>

namespace cwtest {

// Layer x the hub scrolls to for department 1..10 and for the cash counter (11); index 0 unused.
inline constexpr std::array<float, 12> kViewOffsetX = {0,     -581,  -804,  -1321, -1394, -1686,
                                                       -2118, -2204, -2817, -2773, -3072, -475};

// Most items one department 1..10 may give to a day; index 0 unused.
inline constexpr std::array<int, 11> kDepartmentCap = {0, 2, 3, 2, 1, 3, 2, 1, 1, 1, 1};

// The department's name spoken when it is entered by its icon; index 0 unused.
inline constexpr std::array<const char*, 11> kDepartmentName = {"",
                                                                "BREAD AND CAKES .mp3",
                                                                "FRUITS AND VEGETABLES.mp3",
                                                                "COSMATICS .mp3",
                                                                "ceke.mp3",
                                                                "DRINKS .mp3",
                                                                "TOYS .mp3",
                                                                "HAMBURGER .mp3",
                                                                "DRESSES.mp3",
                                                                "FISH .mp3",
                                                                "MAKE UP .mp3"};

// The vocal that names item `column` of department 1, 2, 3 or 5 (those are the rows the hub tests
// enter by name); "" for others.
inline std::string ExpectedItemName(int department, int column) {
    static const char* const snacks[] = {"JELLY .mp3",   "PISTESHIO .mp3", "ROLL S.mp3",
                                         "TOFFEES .mp3", "CHOCOLATE .mp3", "COOKIES.mp3"};
    static const char* const fruit[] = {"APPLE .mp3",      "BANANAS.mp3",   "BRINGLE .mp3",   "BROCCOLI .mp3",
                                        "CARROTS.mp3",     "CORN .mp3",     "GRAPES.mp3",     "MUSHROOM .mp3",
                                        "ORANGES.mp3",     "PEACH .mp3",    "GUAVA.mp3",      "POTATO .mp3",
                                        "STRAWBERRY .mp3", "TOMATOES .mp3", "WATERMELON .mp3"};
    static const char* const products[] = {"BAG .mp3",   "CUP .mp3",        "HAIR DRYER .mp3",
                                           "SPRAY .mp3", "TISSUE BOX .mp3", "TOY .mp3"};
    static const char* const drinks[] = {"SODA CAN .mp3",  "GRAPE JUICE .mp3", "WATER .mp3",
                                         "BEENS .mp3",     "MANGO JUICE .mp3", "GUAVA JUICE .mp3",
                                         "ICE CREAM .mp3", "COFFE.mp3"};
    if (column < 1) return "";
    switch (department) {
    case 1:
        return column <= 6 ? snacks[column - 1] : "";
    case 2:
        return column <= 15 ? fruit[column - 1] : "";
    case 3:
        return column <= 6 ? products[column - 1] : "";
    case 4:
        return column <= 4 ? "ceke.mp3" : "";
    case 5:
        return column <= 8 ? drinks[column - 1] : "";
    default:
        return "";
    }
}

namespace detail {
inline std::string Formatted(const char* pattern, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}
} // namespace detail

// The item's picture in the list pop-up (`variant` only for department 3).
inline std::string ExpectedPopupPicture(int department, int column, int variant) {
    if (department == 3) return detail::Formatted("Level_3_thumb_%d_%d.png", column, variant);
    if (department == 7) return "Level_7_thumb_1.png";
    if (department == 9) return "Fish_Packet_bag.png";
    return "Level_" + std::to_string(department) + "_thumb_" + std::to_string(column) + ".png";
}

// The item's thumbnail in the hub's scroll box.
inline std::string ExpectedScrollThumbnail(int department, int column, int variant) {
    if (department == 8) return detail::Formatted("Level_8_thumb_%d.png", column);
    return ExpectedPopupPicture(department, column, variant);
}

// The packet dropped into the carrier when the item is got (`wrapper` for the cake box).
inline std::string ExpectedPacketPicture(int department, int column, int variant, int wrapper) {
    switch (department) {
    case 1:
        return detail::Formatted("Ph1_Packet_Small_%d.png", column);
    case 2:
        return "Ph2_Packet_Small_1.png";
    case 3:
        return detail::Formatted("Level_3_thumb_%d_%d.png", column, variant);
    case 4:
        return detail::Formatted("Ph3_Panel3_tem%d.png", wrapper);
    case 7:
        return "Burger_Packet_1.png";
    case 9:
        return "Fish_Packet_bag.png";
    default:
        return "Level_" + std::to_string(department) + "_thumb_" + std::to_string(column) + ".png";
    }
}

// Scale of that packet.
inline constexpr std::array<float, 11> kPacketScale = {1, 1, 1, 0.5f, 0.6f, 0.6f, 0.5f, 1, 0.8f, 1, 0.6f};

} // namespace cwtest
