// XML property list reader: a small recursive-descent parser over the plist subset of XML (elements,
// the five entities, character references, CDATA, comments, processing instructions, a DOCTYPE without
// internal subset). Bounded: input size, nesting depth, element count and data size are capped, and
// every error names the line and column where it was found.

#include "cw/plist/PropertyList.h"

#include "Base64.h"
#include "cw/base/Chars.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace cw {

namespace {

// Caps the raw input and also the decoded size of a single data element.
constexpr size_t kMaxInput = 64u * 1024 * 1024;
// parseValue() calls itself for each level, so this bounds the use of the call stack.
constexpr int kMaxDepth = 256;
constexpr size_t kMaxElements = 2'000'000;

// Thrown by Parser::fail() and caught in parsePropertyList(). It carries just an offset, so lines
// and columns are counted only when an error is reported.
struct ParseError {
    size_t pos;
    std::string message;
};

// Writes one code point as one to four bytes. U+20AC takes the three-byte branch and becomes E2 82
// AC. Callers rule out surrogates and values above 10FFFF beforehand, as nothing is checked here.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80)
        out.push_back(char(cp));
    else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// UTF-16 with a byte-order mark -> UTF-8. Nullopt on a broken surrogate pair.
std::optional<std::string> utf16ToUtf8(const std::string& in, bool bigEndian) {
    std::string out;
    out.reserve(in.size());
    auto unit = [&](size_t i) {
        uint8_t a = uint8_t(in[i]), b = uint8_t(in[i + 1]);
        return bigEndian ? uint32_t(a << 8 | b) : uint32_t(b << 8 | a);
    };
    // Starts at 2 to step over the byte-order mark.
    for (size_t i = 2; i + 1 < in.size(); i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 3 >= in.size()) return std::nullopt;
            uint32_t lo = unit(i + 2);
            if (lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
            // Each half of a pair carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 in
            // hexadecimal. The extra step of 2 then skips the second half.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // A low half with no high half before it cannot be decoded.
            return std::nullopt;
        }
        appendUtf8(out, u);
    }
    return out;
}

// Exactly the four characters XML counts as white space, whatever the locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result points into the caller's text and must not outlive it.
std::string_view trimView(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Recursive-descent parser with one cursor, pos_. Each reading method expects the cursor at the
// start of its construct and leaves it just past the end; the peeking ones do not move it. Errors
// leave through fail() as exceptions, so no method has to hand a failure upwards. An instance
// reads one document, once.
class Parser {
  public:
    explicit Parser(const std::string& text) : s_(text) {}

    PlistValue parseDocument() {
        // The only call that accepts a DOCTYPE, which must therefore come before the root element.
        skipMisc(true);
        if (peekTag("plist")) {
            size_t at = pos_;
            Tag open = readOpenTag();
            if (open.name != "plist") fail(at, "expected <plist>");
            if (open.selfClosing) fail(at, "empty <plist/> has no value");
            skipMisc(false);
            PlistValue v = parseValue(1);
            skipMisc(false);
            expectClose("plist");
            skipMisc(false);
            // Anything but white space, comments and processing instructions after the root is an
            // error, so joined or damaged files are not half read.
            if (pos_ < s_.size()) fail(pos_, "unexpected content after </plist>");
            return v;
        }
        // Lenient: a bare value without the <plist> wrapper.
        PlistValue v = parseValue(1);
        skipMisc(false);
        if (pos_ < s_.size()) fail(pos_, "unexpected content after the root value");
        return v;
    }

  private:
    struct Tag {
        std::string name;
        bool selfClosing = false;
    };

    // Never returns, so callers can go on without an else branch, and readEntity() can end with it
    // instead of a return.
    [[noreturn]] void fail(size_t pos, std::string msg) { throw ParseError{pos, std::move(msg)}; }

    bool startsWith(const char* lit) const {
        size_t n = std::strlen(lit);
        // The subtraction cannot wrap, because the cursor never passes the end of the text.
        return s_.size() - pos_ >= n && s_.compare(pos_, n, lit) == 0;
    }

    void skipSpace() {
        while (pos_ < s_.size() && isSpace(s_[pos_]))
            ++pos_;
    }

    // Moves just behind the terminator. When it is missing, the error points at where the
    // construct began.
    void skipPast(const char* end, const char* what) {
        size_t at = s_.find(end, pos_);
        if (at == std::string::npos) fail(pos_, std::string("unterminated ") + what);
        pos_ = at + std::strlen(end);
    }

    // Whitespace, comments, processing instructions and (in the prolog) the DOCTYPE.
    void skipMisc(bool prolog) {
        // Repeats because these items can follow each other in any number and order.
        while (true) {
            skipSpace();
            if (startsWith("<!--"))
                skipPast("-->", "comment");
            else if (startsWith("<?"))
                skipPast("?>", "processing instruction");
            else if (startsWith("<!DOCTYPE")) {
                if (!prolog) fail(pos_, "DOCTYPE inside the document");
                size_t end = s_.find('>', pos_);
                size_t bracket = s_.find('[', pos_);
                if (end == std::string::npos) fail(pos_, "unterminated DOCTYPE");
                // A bracket before the closing '>' opens an internal subset, where a document
                // could define its own entities. Refusing it keeps the set of entities fixed to
                // those in readEntity().
                if (bracket != std::string::npos && bracket < end)
                    fail(bracket, "DOCTYPE internal subsets are not accepted");
                pos_ = end + 1;
            } else
                return;
        }
    }

    bool peekTag(const char* name) const {
        size_t n = std::strlen(name);
        if (pos_ + 1 + n > s_.size() || s_[pos_] != '<' || s_.compare(pos_ + 1, n, name) != 0) return false;
        // The following character must end the name, so that "plist" does not match a longer name
        // such as "plists".
        char after = pos_ + 1 + n < s_.size() ? s_[pos_ + 1 + n] : '\0';
        return after == '>' || after == '/' || isSpace(after);
    }

    // Reads from '<' through '>' and returns the name; the content and the closing tag are left to
    // the caller.
    Tag readOpenTag() {
        size_t at = pos_;
        if (pos_ >= s_.size() || s_[pos_] != '<') fail(pos_, "expected an element");
        ++pos_;
        Tag t;
        while (pos_ < s_.size() &&
               (std::isalnum((unsigned char)s_[pos_]) || s_[pos_] == '_' || s_[pos_] == '-'))
            t.name.push_back(s_[pos_++]);
        if (t.name.empty()) fail(at, "expected an element name");
        // Attributes are ignored (only <plist version="1.0"> has any), but quotes are honoured.
        while (pos_ < s_.size() && s_[pos_] != '>') {
            char c = s_[pos_];
            if (c == '"' || c == '\'') {
                // Jumps over the whole quoted value, so a '>' or '/' inside it does not end the
                // tag.
                size_t close = s_.find(c, pos_ + 1);
                if (close == std::string::npos) fail(pos_, "unterminated attribute value");
                pos_ = close + 1;
                continue;
            }
            if (c == '<') fail(pos_, "unexpected '<' inside a tag");
            if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
                t.selfClosing = true;
                // Steps over the '/' only; the '>' is consumed below, as for an ordinary tag.
                ++pos_;
                break;
            }
            ++pos_;
        }
        if (pos_ >= s_.size()) fail(at, "unterminated <" + t.name + ">");
        ++pos_; // '>'
        // Counts keys as well as values, since each open tag passes through here.
        if (++elements_ > kMaxElements) fail(at, "too many elements");
        return t;
    }

    // White space is allowed between the name and '>'. A longer name such as "</dicts>" matches
    // the first part but is then refused as malformed.
    void expectClose(const std::string& name) {
        size_t at = pos_;
        std::string lit = "</" + name;
        if (!startsWith(lit.c_str())) {
            if (pos_ >= s_.size()) fail(at, "missing </" + name + "> (file truncated?)");
            fail(at, "expected </" + name + ">");
        }
        pos_ += lit.size();
        skipSpace();
        if (pos_ >= s_.size() || s_[pos_] != '>') fail(at, "malformed </" + name + ">");
        ++pos_;
    }

    // Character data up to the next markup that is not CDATA or a comment, entities decoded.
    std::string readText() {
        std::string out;
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == '<') {
                // CDATA content is copied as it stands, with '&' and '<' left alone. The 9 is the
                // length of the opening marker.
                if (startsWith("<![CDATA[")) {
                    size_t end = s_.find("]]>", pos_ + 9);
                    if (end == std::string::npos) fail(pos_, "unterminated CDATA section");
                    out.append(s_, pos_ + 9, end - pos_ - 9);
                    pos_ = end + 3;
                    continue;
                }
                if (startsWith("<!--")) {
                    skipPast("-->", "comment");
                    continue;
                }
                // Any other markup ends the text. simpleContent() then asks for the closing tag,
                // so a nested element inside a string is reported there, and so is the end of the
                // input.
                break;
            }
            if (c == '&') {
                out += readEntity();
                continue;
            }
            out.push_back(c);
            ++pos_;
        }
        return out;
    }

    std::string readEntity() {
        size_t at = pos_;
        size_t semi = s_.find(';', pos_);
        // The distance limit stops a stray '&' from pairing with a semicolon far away. The longest
        // plain form, "&#x10FFFF;", has its semicolon at distance 9 and fits.
        if (semi == std::string::npos || semi - pos_ > 12) fail(at, "bare '&' in text");
        std::string_view name(s_.data() + pos_ + 1, semi - pos_ - 1);
        pos_ = semi + 1;
        if (name == "lt") return "<";
        if (name == "gt") return ">";
        if (name == "amp") return "&";
        if (name == "quot") return "\"";
        if (name == "apos") return "'";
        if (!name.empty() && name[0] == '#') {
            // Both "&#65;" and "&#x41;" give 65, the letter A; an x after the '#' selects base 16.
            uint32_t cp = 0;
            std::from_chars_result r{};
            if (name.size() > 1 && (name[1] == 'x' || name[1] == 'X'))
                r = std::from_chars(name.data() + 2, name.data() + name.size(), cp, 16);
            else
                r = std::from_chars(name.data() + 1, name.data() + name.size(), cp, 10);
            // The number must use up the whole name, so "&#12z;" fails. Zero is refused here
            // because the check for NUL in parsePropertyList() runs on the raw text and would not
            // see one written as a reference.
            if (r.ec != std::errc() || r.ptr != name.data() + name.size() || name.size() < 2 || cp == 0 ||
                cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                fail(at, "invalid character reference &" + std::string(name) + ";");
            std::string out;
            appendUtf8(out, cp);
            return out;
        }
        fail(at, "unknown entity &" + std::string(name) + ";");
    }

    // The text content of a simple element (the open tag already read).
    std::string simpleContent(const Tag& t) {
        // A self-closed element has no closing tag to consume and counts as empty text.
        if (t.selfClosing) return "";
        std::string text = readText();
        expectClose(t.name);
        return text;
    }

    // Reads one element and everything inside it, choosing the type by the element's name.
    // Containers call it again with depth + 1, while simple types go through simpleContent().
    PlistValue parseValue(int depth) {
        if (depth > kMaxDepth) fail(pos_, "nesting deeper than " + std::to_string(kMaxDepth));
        skipMisc(false);
        if (pos_ >= s_.size()) fail(pos_, "expected a value (file truncated?)");
        // Caught separately for a clearer message; readOpenTag() would only complain about a
        // missing element name.
        if (startsWith("</")) fail(pos_, "expected a value, found a closing tag");
        size_t at = pos_;
        Tag t = readOpenTag();
        PlistValue v;
        if (t.name == "dict") {
            v.type = PlistValue::Type::Dict;
            // Created before the self-closing return, so that an empty <dict/> still has a map for
            // PlistValue::get() to search.
            v.dict = std::make_shared<PlistDict>();
            if (t.selfClosing) return v;
            while (true) {
                skipMisc(false);
                // Any closing tag ends the loop; expectClose() below then checks that it is the
                // right one.
                if (startsWith("</")) break;
                if (pos_ >= s_.size()) fail(at, "unterminated <dict> (file truncated?)");
                size_t keyAt = pos_;
                Tag k = readOpenTag();
                if (k.name != "key") fail(keyAt, "expected <key> in <dict>, found <" + k.name + ">");
                // The key is taken with its white space, so " a" and "a" are different keys.
                std::string key = simpleContent(k);
                skipMisc(false);
                // Checked here so that the message can name the key that lacks a value.
                if (startsWith("</")) fail(pos_, "<key>" + key + "</key> has no value");
                (*v.dict)[key] = parseValue(depth + 1); // a repeated key keeps the last value
            }
            expectClose("dict");
        } else if (t.name == "array") {
            v.type = PlistValue::Type::Array;
            v.array = std::make_shared<PlistArray>();
            if (t.selfClosing) return v;
            while (true) {
                skipMisc(false);
                if (startsWith("</")) break;
                if (pos_ >= s_.size()) fail(at, "unterminated <array> (file truncated?)");
                v.array->push_back(parseValue(depth + 1));
            }
            expectClose("array");
        } else if (t.name == "string") {
            v.type = PlistValue::Type::String;
            // Not trimmed: leading and trailing white space belongs to the string.
            v.string = simpleContent(t);
        } else if (t.name == "integer") {
            v.type = PlistValue::Type::Integer;
            // Fills both the integer and the real field.
            parseInteger(at, simpleContent(t), v);
        } else if (t.name == "real") {
            v.type = PlistValue::Type::Real;
            v.real = parseReal(at, simpleContent(t));
        } else if (t.name == "true" || t.name == "false") {
            v.type = PlistValue::Type::Bool;
            v.boolean = t.name == "true";
            // Read through simpleContent() so that both <true/> and <true></true> are accepted.
            if (!trimView(simpleContent(t)).empty()) fail(at, "<" + t.name + "> must be empty");
        } else if (t.name == "data") {
            v.type = PlistValue::Type::Data;
            auto bytes = decodeBase64(simpleContent(t), kMaxInput);
            if (!bytes) fail(at, "invalid base64 in <data>");
            // The decoded bytes share the string field with text; the type tells them apart, and
            // asString() returns nothing for data.
            v.string = std::move(*bytes);
        } else if (t.name == "date") {
            v.type = PlistValue::Type::Date;
            v.string = std::string(trimView(simpleContent(t)));
            if (!validDate(v.string)) fail(at, "invalid date \"" + v.string + "\"");
        } else {
            fail(at, "unknown element <" + t.name + ">");
        }
        return v;
    }

    // Accepts an optional sign and decimal or 0x digits. The magnitude is read unsigned and the
    // sign applied afterwards, because the lowest signed value has a magnitude one above the
    // highest.
    void parseInteger(size_t at, const std::string& raw, PlistValue& v) {
        std::string_view s = trimView(raw);
        if (s.empty()) return; // lenient: empty <integer/> reads as 0
        bool negative = false;
        if (s[0] == '+' || s[0] == '-') {
            negative = s[0] == '-';
            s.remove_prefix(1);
        }
        int base = 10;
        // Needs at least one character after the prefix; a bare "0x" is read as decimal and fails
        // at the x.
        if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        }
        uint64_t mag = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), mag, base);
        // Catches a lone sign, a magnitude beyond 64 bits and trailing characters such as "12px".
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
            fail(at, "invalid integer \"" + raw + "\"");
        if (negative) {
            // -9223372036854775808 is still in range. Its magnitude does not fit a positive
            // int64_t, so it is assigned directly instead of being negated.
            if (mag > uint64_t(std::numeric_limits<int64_t>::max()) + 1) fail(at, "integer out of range");
            v.integer = mag == uint64_t(std::numeric_limits<int64_t>::max()) + 1
                            ? std::numeric_limits<int64_t>::min()
                            : -int64_t(mag);
            v.real = -double(mag);
        } else {
            // Values above the signed range keep their bits; real holds the exact magnitude.
            v.integer = int64_t(mag);
            v.real = double(mag);
        }
    }

    // Special values are matched by name first, in any letter case; the rest must be one number
    // that fills the whole text after trimming.
    double parseReal(size_t at, const std::string& raw) {
        std::string_view s = trimView(raw);
        if (s.empty()) return 0; // lenient
        std::string lower;
        for (char c : s)
            lower.push_back(char(std::tolower((unsigned char)c)));
        if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (lower == "inf" || lower == "infinity" || lower == "+inf" || lower == "+infinity")
            return std::numeric_limits<double>::infinity();
        if (lower == "-inf" || lower == "-infinity") return -std::numeric_limits<double>::infinity();
        std::string_view body = s;
        if (!body.empty() && body[0] == '+') body.remove_prefix(1);
        double d = 0;
        auto r = cw::fromChars(body.data(), body.data() + body.size(), d);
        // Trailing characters such as in "1.5x" are an error, but a magnitude outside the range of
        // double is let through.
        if (body.empty() || r.ptr != body.data() + body.size() ||
            (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
            fail(at, "invalid real \"" + raw + "\"");
        return d;
    }

    // Checks the shape only, not whether a month, day or hour exists. In "2024-05T10Z" the
    // position goes from 4 to 7 after the month, to 10 after the hour and to 11 after the Z, which
    // is the length, so it passes.
    static bool validDate(const std::string& d) {
        // YYYY-MM-DD, optionally THH:MM:SS, then Z (trailing parts may be dropped).
        auto digits = [&](size_t from, size_t n) {
            // The length test comes first, so a date cut off in the middle of a part is refused
            // without reading past its end.
            if (from + n > d.size()) return false;
            for (size_t i = from; i < from + n; ++i)
                if (!std::isdigit((unsigned char)d[i])) return false;
            return true;
        };
        if (!digits(0, 4)) return false;
        size_t p = 4;
        for (int part = 0; part < 2 && p < d.size() && d[p] == '-'; ++part) {
            if (!digits(p + 1, 2)) return false;
            p += 3;
        }
        if (p < d.size() && d[p] == 'T') {
            if (!digits(p + 1, 2)) return false;
            p += 3;
            for (int part = 0; part < 2 && p < d.size() && d[p] == ':'; ++part) {
                if (!digits(p + 1, 2)) return false;
                p += 3;
            }
        }
        if (p < d.size() && d[p] == 'Z') ++p;
        // Anything left over makes the date invalid.
        return p == d.size();
    }

    // A reference, so the text must outlive the parser; parsePropertyList() keeps it in a local.
    const std::string& s_;
    // Never greater than the length of the text; startsWith() depends on this.
    size_t pos_ = 0;
    size_t elements_ = 0;
};

// Both numbers start at 1. Columns count bytes, so a character of several UTF-8 bytes advances the
// column by more than one. Callers pass the normalised text, in which each line break is a single
// \n.
std::string lineColumn(const std::string& text, size_t pos) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < pos && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

} // namespace

// Reads a value by meaning, so <string>12</string> and <integer>12</integer> both give 12. Dates,
// data and containers give nothing.
std::optional<double> PlistValue::asNumber() const {
    switch (type) {
    case Type::Integer:
        return double(integer);
    case Type::Real:
        return real;
    case Type::Bool:
        return boolean ? 1.0 : 0.0;
    case Type::String: {
        std::string_view s = trimView(string);
        // Stricter than parseReal(): an empty string is no number here, and neither is one out of
        // range, so the caller can fall back to a default.
        if (s.empty()) return std::nullopt;
        if (s[0] == '+') s.remove_prefix(1);
        double d = 0;
        auto r = cw::fromChars(s.data(), s.data() + s.size(), d);
        if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
        return d;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> PlistValue::asString() const {
    // Numbers and booleans are not turned into text.
    if (type == Type::String || type == Type::Date) return string;
    return std::nullopt;
}

// Null both for a missing key and for a value that is not a dict, so callers need not test the
// type first. The pointer leads into the dict's own map and is good only while that entry exists.
const PlistValue* PlistValue::get(const std::string& key) const {
    if (!isDict()) return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

// Refuses formats it cannot read with a message of their own, brings the text to UTF-8 with \n
// line ends, and then runs the parser. The order matters: encoding is settled before characters
// are examined, and line ends before positions are counted.
PlistResult parsePropertyList(const std::string& input) {
    PlistResult result;
    if (input.size() > kMaxInput) {
        result.error = "property list too large (" + std::to_string(input.size()) + " bytes)";
        return result;
    }
    // Tested on the raw bytes, since a binary file would otherwise fail later with a misleading
    // message.
    if (input.compare(0, 8, "bplist00") == 0 || input.compare(0, 6, "bplist") == 0) {
        result.error = "binary plist not supported: convert it to XML (plutil -convert xml1)";
        return result;
    }
    std::string text;
    if (input.size() >= 2 && uint8_t(input[0]) == 0xFE && uint8_t(input[1]) == 0xFF) {
        auto t = utf16ToUtf8(input, true);
        if (!t) return {std::nullopt, "invalid UTF-16 text"};
        text = std::move(*t);
    } else if (input.size() >= 2 && uint8_t(input[0]) == 0xFF && uint8_t(input[1]) == 0xFE) {
        auto t = utf16ToUtf8(input, false);
        if (!t) return {std::nullopt, "invalid UTF-16 text"};
        text = std::move(*t);
    } else if (input.size() >= 3 && input.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // The byte-order mark is removed because the parser would take it for stray text before
        // the first element.
        text = input.substr(3);
    } else {
        text = input;
    }
    // Must follow the UTF-16 conversion, where plain letters contain zero bytes. UTF-16 without a
    // byte-order mark is stopped here.
    if (text.find('\0') != std::string::npos) {
        result.error = "NUL byte in the text (not an XML property list)";
        return result;
    }
    // XML end-of-line handling: \r\n and lone \r become \n.
    std::string normalised;
    normalised.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            normalised.push_back('\n');
            // Skips the \n of a \r\n pair, so that it counts as one line break.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            normalised.push_back(text[i]);
        }
    }
    size_t first = normalised.find_first_not_of(" \t\n");
    if (first == std::string::npos) {
        result.error = "empty property list";
        return result;
    }
    if (normalised[first] == '{' || normalised[first] == '(') {
        result.error = "old-style text property list not supported: convert it to XML";
        return result;
    }
    if (normalised[first] == '"') {
        result.error = "looks like a .strings table, not an XML property list";
        return result;
    }
    // Only the parser's own errors become a message; other exceptions, such as running out of
    // memory, pass on to the caller.
    try {
        Parser p(normalised);
        result.value = p.parseDocument();
    } catch (const ParseError& e) {
        result.value.reset();
        result.error = lineColumn(normalised, e.pos) + ": " + e.message;
    }
    return result;
}

PlistResult parsePropertyListFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {std::nullopt, "cannot open \"" + path + "\""};
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    // The negative result is dealt with before the cast below, which would turn it into a huge
    // size.
    if (size < 0) return {std::nullopt, "cannot read \"" + path + "\""};
    // Tested before the buffer is allocated, although parsePropertyList() has the same limit.
    if (size_t(size) > kMaxInput) return {std::nullopt, "\"" + path + "\" is too large for a property list"};
    in.seekg(0);
    std::string text(size_t(size), '\0');
    in.read(text.data(), size);
    // A read that delivers fewer bytes than the measured size sets the stream's fail state, so a
    // partly read file is not parsed.
    if (!in) return {std::nullopt, "cannot read \"" + path + "\""};
    PlistResult r = parsePropertyList(text);
    // The path goes in front of the line and column, so the message alone is enough to find the
    // place.
    if (!r.error.empty()) r.error = path + ": " + r.error;
    return r;
}

} // namespace cw
