#pragma once
// The eleven languages of the game by language id (the position of the language code in the device
// language list), with the texts the pack draws or stores for each.

#include <array>
#include <string>

namespace artgen {

struct Language {
    int id;
    const char* code;
    const char* nativeName;          // shown on the language button
    const char* supermarket;         // the title word
    std::array<const char*, 7> days; // Monday .. Sunday
};

inline const std::array<Language, 11>& languages() {
    static const std::array<Language, 11> table = {{
        {2,
         "ar",
         "العربية",
         "سوبرماركت",
         {"الاثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة", "السبت", "الأحد"}},
        {10,
         "de",
         "Deutsch",
         "Supermarkt",
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"}},
        {13,
         "en",
         "English",
         "Supermarket",
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}},
        {15,
         "es",
         "Español",
         "Supermercado",
         {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"}},
        {19,
         "fr",
         "Français",
         "Supermarché",
         {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"}},
        {21, "hi", "हिन्दी", "सुपरमार्केट", {"सोमवार", "मंगलवार", "बुधवार", "गुरुवार", "शुक्रवार", "शनिवार", "रविवार"}},
        {26,
         "ja",
         "日本語",
         "スーパーマーケット",
         {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"}},
        {29,
         "ko",
         "한국어",
         "슈퍼마켓",
         {"월요일", "화요일", "수요일", "목요일", "금요일", "토요일", "일요일"}},
        {34,
         "nl",
         "Nederlands",
         "Supermarkt",
         {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"}},
        {41,
         "ru",
         "Русский",
         "Супермаркет",
         {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"}},
        {54, "zh", "中文", "超市", {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"}},
    }};
    return table;
}

// Language id of each button of the language pop-up (0..10).
inline constexpr std::array<int, 11> kButtonLanguage = {54, 19, 10, 15, 41, 29, 26, 34, 2, 21, 13};

inline const Language* languageById(int id) {
    for (const auto& l : languages())
        if (l.id == id) return &l;
    return nullptr;
}

inline constexpr std::array<const char*, 7> kDayKeys = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                        "Friday", "Saturday", "Sunday"};
inline constexpr int kLanguageSlots = 55; // ids 0..54

} // namespace artgen
