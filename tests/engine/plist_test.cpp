/*
 * Checks the XML property list parser: the values it reads from files and strings, and the errors
 * it gives for input it refuses. Parsing returns a result with either a value or an error text, so
 * tests assert the value before they look into it and print the error when it is absent. Small
 * documents are built in place by wrapping a body in a plist element.
 */
#include "cw/plist/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Adds no line breaks and no escaping, so the body reaches the parser exactly as written.
std::string wrap(const std::string& body) {
    return "<plist version=\"1.0\">" + body + "</plist>";
}

TEST(PropertyList, ReadsEveryElementType) {
    cw::PlistResult r = cw::parsePropertyListFile(CW_TEST_DATA "/plist/every_type.plist");
    ASSERT_TRUE(r.value) << r.error;
    // Refers into the result, which must stay alive as long as the tree is used.
    const cw::PlistValue& root = *r.value;
    ASSERT_TRUE(root.isDict());
    // Strings are taken exactly: surrounding spaces, entities, CDATA and character references.
    EXPECT_EQ(root.get("name")->string, "  Panda & <family> \xC3\xA9\xE4\xB8\xAD ");
    EXPECT_EQ(root.get("count")->integer, -42);
    EXPECT_EQ(root.get("hex")->integer, 31);
    // The largest 64-bit integer must survive exactly; passing through a double would round it.
    EXPECT_EQ(root.get("big")->integer, INT64_MAX);
    EXPECT_DOUBLE_EQ(root.get("ratio")->real, 0.25);
    EXPECT_TRUE(root.get("yes")->boolean);
    // The type is checked as well, because a false boolean alone could also be a default left in a
    // value of another type.
    EXPECT_EQ(root.get("no")->type, cw::PlistValue::Type::Bool);
    EXPECT_FALSE(root.get("no")->boolean);
    EXPECT_EQ(root.get("blob")->type, cw::PlistValue::Type::Data);
    // Data arrives already decoded from base64, in the same field that holds strings.
    EXPECT_EQ(root.get("blob")->string, "Hello");
    EXPECT_EQ(root.get("when")->string, "2024-05-01T12:30:00Z");
    const cw::PlistValue* list = root.get("list");
    ASSERT_TRUE(list && list->isArray());
    ASSERT_EQ(list->array->size(), 4u);
    EXPECT_EQ((*list->array)[1].type, cw::PlistValue::Type::String);
    EXPECT_TRUE((*list->array)[2].isDict());
    EXPECT_TRUE((*list->array)[3].isArray());
    // The key is looked up literally; the slash does not make it a path.
    EXPECT_EQ(root.get("a/b c")->string, "key with a slash");
    EXPECT_EQ(root.get("missing"), nullptr);
}

TEST(PropertyList, ReadsUtf16WithByteOrderMark) {
    cw::PlistResult r = cw::parsePropertyListFile(CW_TEST_DATA "/plist/utf16.plist");
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->get("x")->string, "y");
}

TEST(PropertyList, NumbersAreReadByMeaning) {
    struct Case {
        std::string element;
        double expected;
    };
    // Empty number elements count as 0, true counts as 1, and strings holding a number are
    // converted. Blanks round the number and a leading plus sign are accepted.
    const Case cases[] = {
        {"<integer>90</integer>", 90},     {"<real>90</real>", 90},
        {"<string> 12.5 </string>", 12.5}, {"<true/>", 1},
        {"<integer></integer>", 0},        {"<real/>", 0},
        {"<integer> +7 </integer>", 7},    {"<real>-1e3</real>", -1000},
        {"<real>+2.5</real>", 2.5},
    };
    for (const Case& c : cases) {
        cw::PlistResult r = cw::parsePropertyList(wrap("<dict><key>k</key>" + c.element + "</dict>"));
        ASSERT_TRUE(r.value) << c.element << ": " << r.error;
        auto n = r.value->get("k")->asNumber();
        ASSERT_TRUE(n) << c.element;
        EXPECT_DOUBLE_EQ(*n, c.expected) << c.element;
    }
    // The words for non-finite values are accepted in real elements. NaN never equals itself, so
    // it needs isnan instead of a comparison.
    cw::PlistResult words =
        cw::parsePropertyList(wrap("<array><real>NaN</real><real>-Infinity</real></array>"));
    ASSERT_TRUE(words.value) << words.error;
    EXPECT_TRUE(std::isnan((*words.value->array)[0].real));
    EXPECT_EQ((*words.value->array)[1].real, -INFINITY);
    // Text that is not a number gives an empty result, not 0, so callers can tell the two apart.
    cw::PlistResult text = cw::parsePropertyList(wrap("<string>YES</string>"));
    ASSERT_TRUE(text.value);
    EXPECT_FALSE(text.value->asNumber());
}

TEST(PropertyList, RepeatedKeyKeepsTheLast) {
    cw::PlistResult r = cw::parsePropertyList(
        wrap("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"));
    ASSERT_TRUE(r.value) << r.error;
    // A repeated key is not an error: the later value replaces the earlier one.
    EXPECT_EQ(r.value->get("a")->integer, 2);
}

TEST(PropertyList, RefusesBadInputWithAClearMessage) {
    struct Case {
        const char* what;
        std::string text;
        const char* errorPart;
    };
    // Each row names a fragment that the message must contain, so the rest of the wording may
    // change. The overflow row is 2^64, one more than even an unsigned 64-bit integer can hold.
    // Rows with a NUL byte pass their length, because a plain literal would end at that byte and
    // the test would miss its point.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"only blanks", "  \n\t ", "empty"},
        {"binary", std::string("bplist00\0\x01", 10), "binary plist not supported"},
        {"old text form", "{ a = b; }", "old-style"},
        {"strings table", "\"a\" = \"b\";", ".strings"},
        {"truncated", "<plist><dict><key>a</key><string>b</str", "line 1"},
        {"unclosed dict", wrap("<dict><key>a</key><integer>1</integer>"), "</dict>"},
        {"mismatched end", wrap("<array><string>x</array>"), "expected </string>"},
        {"value without key", wrap("<dict><string>x</string></dict>"), "expected <key>"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "has no value"},
        {"two roots", wrap("<string>a</string><string>b</string>"), "expected </plist>"},
        {"unknown element", wrap("<float>1</float>"), "unknown element <float>"},
        {"bad integer", wrap("<integer>12a</integer>"), "invalid integer"},
        {"integer overflow", wrap("<integer>18446744073709551616</integer>"), "invalid integer"},
        {"bad real", wrap("<real>1,5</real>"), "invalid real"},
        {"bad base64", wrap("<data>ab$c</data>"), "base64"},
        {"bad date", wrap("<date>yesterday</date>"), "invalid date"},
        {"unknown entity", wrap("<string>&nbsp;</string>"), "unknown entity"},
        {"bare ampersand", wrap("<string>a & b</string>"), "bare '&'"},
        {"surrogate reference", wrap("<string>&#xD800;</string>"), "invalid character reference"},
        {"internal subset", "<!DOCTYPE plist [<!ENTITY x \"y\">]><plist><string>&x;</string></plist>",
         "internal subset"},
        {"content in true", wrap("<true>1</true>"), "must be empty"},
        {"NUL byte", std::string("<plist>\0</plist>", 16), "NUL"},
    };
    for (const Case& c : cases) {
        cw::PlistResult r = cw::parsePropertyList(c.text);
        EXPECT_FALSE(r.value) << c.what;
        // Checks the reason as well as the refusal, so input rejected for the wrong cause still
        // fails the test.
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.what << ": got \"" << r.error << "\"";
    }
}

TEST(PropertyList, ErrorsNameTheLine) {
    cw::PlistResult r =
        cw::parsePropertyList("<plist>\n<dict>\n<key>a</key>\n<integer>x</integer>\n</dict></plist>");
    ASSERT_FALSE(r.value);
    // Lines are counted from 1: plist, dict and key take the first three, and the bad integer is
    // on the fourth.
    EXPECT_NE(r.error.find("line 4"), std::string::npos) << r.error;
}

TEST(PropertyList, AbsurdNestingIsRefusedWithoutCrashing) {
    // None of the 5000 arrays is closed, yet the error must be about nesting. The depth limit
    // therefore has to stop the parser on the way down, before it meets the missing end tags or
    // runs out of stack.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    cw::PlistResult r = cw::parsePropertyList(wrap(deep));
    ASSERT_FALSE(r.value);
    EXPECT_NE(r.error.find("nesting"), std::string::npos) << r.error;
}

TEST(PropertyList, MissingFileIsAnError) {
    cw::PlistResult r = cw::parsePropertyListFile(CW_TEST_DATA "/plist/no_such_file.plist");
    // A file that cannot be opened is reported through the same result as a syntax error, so
    // callers have one failure path.
    EXPECT_FALSE(r.value);
    EXPECT_NE(r.error.find("cannot open"), std::string::npos);
}

} // namespace
