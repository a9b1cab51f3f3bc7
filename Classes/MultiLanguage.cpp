/*
 * Turns language ids into device codes and pop-up buttons into ids, and looks up on-screen texts
 * by their English wording. The global LanguageID is the shared state: a text lookup first
 * overwrites it with the player's saved choice, if there is one, and voice playback reads it
 * through a callback. Lookups fall back step by step to English and finally to the key itself, so
 * a caller gets some text even when the table fails.
 */
#include "MultiLanguage.h"
#include "SavedKeys.h"

#include "GameGlobals.h"

#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/plist/PropertyList.h"

#include <array>
#include <string_view>

namespace {

// Device language codes; a language's id is its position here.
constexpr std::array<std::string_view, 55> kLanguageCodes = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh"};

constexpr std::array<const char*, 7> kWeekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};

// Entry `id` of the array stored under `key`, if it is a string.
const std::string* entryAt(const cw::PlistValue& table, const std::string& key, int id) {
    const cw::PlistValue* texts = table.get(key);
    // The negative test must come before the cast, since size_t(-1) would become a huge index.
    if (!texts || !texts->isArray() || id < 0 || size_t(id) >= texts->array->size()) return nullptr;
    const cw::PlistValue& entry = (*texts->array)[size_t(id)];
    if (entry.type != cw::PlistValue::Type::String) return nullptr;
    // Points into `table`, so it is valid only as long as the parsed table lives.
    return &entry.string;
}

} // namespace

bool IsSupportedLanguageID(int id) {
    for (int known : kLanguageIdsByButton)
        if (known == id) return true;
    return false;
}

// The match is exact, and a listed code need not be a supported language: "uk" gives 51, which
// IsSupportedLanguageID rejects, while "en-US" is not listed and gives 13.
int LanguageIdForCode(const std::string& code) {
    for (size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (kLanguageCodes[i] == code) return int(i);
    return kEnglishLanguageId;
}

std::string LanguageCodeForId(int id) {
    if (id < 0 || size_t(id) >= kLanguageCodes.size()) return "";
    return std::string(kLanguageCodes[size_t(id)]);
}

void FollowLanguageWithVoices() {
    if (!cw::Director::exists()) return;
    // The lambda captures nothing and reads the global when called, so a later language change
    // needs no new registration.
    cw::Director::instance()->resources().setVoiceLanguage([] { return LanguageCodeForId(LanguageID); });
}

int LanguageIdForButton(int button) {
    if (button < 0 || button > 10) return kEnglishLanguageId;
    return kLanguageIdsByButton[button];
}

std::string QivMultiLanguageString(const std::string& key) {
    if (!cw::Director::exists()) return key;
    auto* director = cw::Director::instance();
    if (director->store().getBool(SavedKey::LanguageChosen)) {
        const int saved = director->store().getInt(SavedKey::LanguageId);
        LanguageID = IsSupportedLanguageID(saved) ? saved : kEnglishLanguageId;
    }

    auto text = director->resources().readText("MultiLanguage.plist");
    if (!text) {
        cw::log("MultiLanguage.plist cannot be read; showing the English text");
        return key;
    }
    cw::PlistResult parsed = cw::parsePropertyList(*text);
    if (!parsed.value || !parsed.value->isDict()) {
        cw::logf("MultiLanguage.plist is not a dictionary (%s); showing the English text",
                 parsed.error.c_str());
        return key;
    }
    // Returning by value copies the text before `parsed` is destroyed.
    if (const std::string* s = entryAt(*parsed.value, key, LanguageID)) return *s;
    cw::logf("MultiLanguage.plist has no text for \"%s\" in language %d", key.c_str(), LanguageID);
    if (const std::string* s = entryAt(*parsed.value, key, kEnglishLanguageId)) return *s;
    return key;
}

std::string WeekdayKey(int dayCount) {
    if (dayCount < 1 || dayCount > 7) return kWeekdays[0];
    // Days count from 1 and the array from 0: day 3 reads index 2, "Wednesday".
    return kWeekdays[size_t(dayCount - 1)];
}

std::string QivWeekdayString(int dayCount) {
    return QivMultiLanguageString(WeekdayKey(dayCount));
}
