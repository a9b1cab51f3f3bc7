// Texture atlas reader. Lines are classified as: blank (ends the page), page name (no page open),
// "key: values" (property of the page header or of the current region), or a region name. Keys are
// dispatched by name, so the positional 3.x layout and the 4.x key layout are both read.

#include "cw/skeleton/Atlas.h"

#include "base/Path.h"
#include "cw/base/Log.h"
#include "cw/director/Director.h"
#include "cw/render/Texture.h"

#include <charconv>

namespace cw {

namespace {

// Largest page or region side accepted; anything larger is a corrupt file.
constexpr int kMaxPixels = 1 << 16;

// Only spaces and tabs are stripped, and a line made of nothing else becomes empty, which run()
// treats as blank. The result is a view into the same text.
std::string_view trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// The lines are views into `text`, which must outlive them. A "\r\n" pair counts as one break, as
// does a lone '\r' or '\n', so no false blank line appears to end a page.
std::vector<std::string_view> splitLines(std::string_view text) {
    // A UTF-8 byte order mark would otherwise become part of the first page name.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Text after the last break still counts as a line, but a single break at the end adds no
    // blank one.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

struct Property {
    std::string_view key;
    std::vector<std::string_view> values;
};

// The line must contain a ':'; run() checks that first. Only the first colon splits, and `values`
// gets at least one element, so values.front() is valid even for "pma:", which yields one empty
// value. "xy: 2, 4" yields "2" and "4".
Property splitProperty(std::string_view line) {
    Property p;
    size_t colon = line.find(':');
    p.key = trim(line.substr(0, colon));
    std::string_view rest = line.substr(colon + 1);
    while (true) {
        size_t comma = rest.find(',');
        p.values.push_back(trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return p;
}

// The whole text must be a number that fits an int: "12px" and "12.5" are refused. `out` may still
// have been written then, so use it only after a true result. The plus sign is skipped because
// from_chars does not accept one.
bool parseInt(std::string_view s, int& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size() && !s.empty();
}

// Walks the lines once and appends straight to the caller's vectors, so the open page and region
// are the last elements of pages_ and regions_. Properties fill those elements in whatever order
// they come; a region is checked only when a blank line, the next name or the end of the text
// closes it. After a failure the vectors hold partial results, which parse() throws away with the
// atlas.
class AtlasParser {
  public:
    AtlasParser(std::vector<AtlasPage>& pages, std::vector<AtlasRegion>& regions)
        : pages_(pages), regions_(regions) {}

    bool run(std::string_view text, std::string& error) {
        auto lines = splitLines(text);
        bool pageOpen = false;
        bool inRegion = false;
        bool seenPage = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Counted from 1 for the messages of fail(). An error found on closing a region names
            // the line that closed it.
            line_ = i + 1;
            std::string_view line = trim(lines[i]);
            if (line.empty()) {
                if (inRegion && !finishRegion(error)) return false;
                pageOpen = inRegion = false;
                continue;
            }
            bool isProperty = line.find(':') != std::string_view::npos;
            if (!pageOpen) {
                // Header lines of the newer syntax may come before the first page name.
                if (isProperty && !seenPage) continue;
                if (isProperty) return fail(error, "property outside a page");
                pages_.push_back({});
                pages_.back().name = std::string(line);
                pageOpen = seenPage = true;
                continue;
            }
            if (isProperty) {
                Property p = splitProperty(line);
                bool ok = inRegion ? regionProperty(p, error) : pageProperty(p, error);
                if (!ok) return false;
                continue;
            }
            // A new name closes the region before it. This must come before the push, because
            // finishRegion() looks at regions_.back().
            if (inRegion && !finishRegion(error)) return false;
            regions_.push_back({});
            regions_.back().name = std::string(line);
            regions_.back().page = int(pages_.size()) - 1;
            inRegion = true;
        }
        // The same gap is an error when a name or blank line follows the region; only a region
        // that runs into the end of the text is dropped.
        if (inRegion && (!hasXY_ || !hasSize_)) {
            // A file cut off in its last region keeps everything before it.
            logf("Atlas: region '%s' at the end of the file is incomplete and dropped",
                 regions_.back().name.c_str());
            regions_.pop_back();
            return true;
        }
        return !inRegion || finishRegion(error);
    }

  private:
    bool fail(std::string& error, const std::string& what) {
        error = "line " + std::to_string(line_) + ": " + what;
        return false;
    }

    // The count must match exactly, and `out` needs room for that many values.
    bool ints(const Property& p, size_t count, int* out, std::string& error) {
        if (p.values.size() != count)
            return fail(error, "'" + std::string(p.key) + "' needs " + std::to_string(count) + " values");
        for (size_t i = 0; i < count; ++i)
            if (!parseInt(p.values[i], out[i]))
                return fail(error, "'" + std::string(p.key) + "' has a value that is not a whole number");
        return true;
    }

    // Zero is accepted, and so is kMaxPixels itself.
    bool size(const Property& p, int* out, std::string& error) {
        if (!ints(p, 2, out, error)) return false;
        if (out[0] < 0 || out[1] < 0 || out[0] > kMaxPixels || out[1] > kMaxPixels)
            return fail(error, "'" + std::string(p.key) + "' is out of range");
        return true;
    }

    bool pageProperty(const Property& p, std::string& error) {
        AtlasPage& page = pages_.back();
        if (p.key == "size") {
            int v[2];
            if (!size(p, v, error)) return false;
            page.width = v[0];
            page.height = v[1];
        } else if (p.key == "repeat") {
            std::string_view r = p.values.front();
            page.repeatX = r == "x" || r == "xy";
            page.repeatY = r == "y" || r == "xy";
        } else if (p.key == "pma") {
            page.pma = p.values.front() == "true";
        }
        // format, filter and unknown keys do not change how the page is drawn here.
        return true;
    }

    // Unknown keys are skipped, but a known key with bad values fails the whole file. `v` holds
    // four numbers, the most that any key here asks for.
    bool regionProperty(const Property& p, std::string& error) {
        AtlasRegion& r = regions_.back();
        int v[4];
        if (p.key == "rotate") {
            std::string_view s = p.values.front();
            if (s == "true")
                r.rotate = true;
            else if (s == "false")
                r.rotate = false;
            else if (parseInt(s, v[0]) && (v[0] == 0 || v[0] == 90))
                r.rotate = v[0] == 90;
            else
                return fail(error, "unsupported rotate value in region '" + r.name + "'");
        } else if (p.key == "xy") {
            if (!ints(p, 2, v, error)) return false;
            r.x = v[0];
            r.y = v[1];
            hasXY_ = true;
        } else if (p.key == "size") {
            if (!size(p, v, error)) return false;
            r.width = v[0];
            r.height = v[1];
            hasSize_ = true;
        } else if (p.key == "bounds") {
            // One key supplies both position and size. Its numbers are not limited here;
            // finishRegion() checks the rectangle.
            if (!ints(p, 4, v, error)) return false;
            r.x = v[0];
            r.y = v[1];
            r.width = v[2];
            r.height = v[3];
            hasXY_ = hasSize_ = true;
        } else if (p.key == "orig") {
            if (!size(p, v, error)) return false;
            r.originalWidth = v[0];
            r.originalHeight = v[1];
        } else if (p.key == "offset") {
            if (!ints(p, 2, v, error)) return false;
            r.offsetX = v[0];
            r.offsetY = v[1];
        } else if (p.key == "offsets") {
            if (!ints(p, 4, v, error)) return false;
            r.offsetX = v[0];
            r.offsetY = v[1];
            r.originalWidth = v[2];
            r.originalHeight = v[3];
        } else if (p.key == "split" || p.key == "pad") {
            if (!ints(p, 4, v, error)) return false;
            (p.key == "split" ? r.split : r.pad).assign(v, v + 4);
        } else if (p.key == "index") {
            if (!ints(p, 1, v, error)) return false;
            r.index = v[0];
        }
        return true;
    }

    // Checks that need several properties wait until here, since those may arrive in any order.
    bool finishRegion(std::string& error) {
        AtlasRegion& r = regions_.back();
        if (!hasXY_ || !hasSize_) return fail(error, "region '" + r.name + "' has no position or size");
        // Cleared for the next region, which would otherwise pass as complete with the flags of
        // this one.
        hasXY_ = hasSize_ = false;
        // Limiting each number first also keeps the sums below from overflowing: they reach at
        // most 131072.
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x > kMaxPixels || r.y > kMaxPixels ||
            r.width > kMaxPixels || r.height > kMaxPixels)
            return fail(error, "region '" + r.name + "' has a negative or huge rectangle");
        // With no original size given, the region counts as untrimmed and takes its packed size.
        if (r.originalWidth == 0 && r.originalHeight == 0) {
            r.originalWidth = r.width;
            r.originalHeight = r.height;
        }
        const AtlasPage& page = pages_[size_t(r.page)];
        // Width and height describe the upright picture, so a rotated region covers them swapped
        // on the page: 30x50 takes up 50 across and 30 down.
        int pw = r.rotate ? r.height : r.width, ph = r.rotate ? r.width : r.height;
        // A page without a size in its header skips this test, as there is nothing to compare with
        // yet.
        if (page.width > 0 && page.height > 0 && (r.x + pw > page.width || r.y + ph > page.height))
            return fail(error, "region '" + r.name + "' lies outside its page");
        return true;
    }

    std::vector<AtlasPage>& pages_;
    std::vector<AtlasRegion>& regions_;
    size_t line_ = 0;
    bool hasXY_ = false, hasSize_ = false;
};

} // namespace

// On failure the result is null and `error`, when given, holds the reason; on success `error` is
// left alone. Texture coordinates are computed after the whole text is read, and those on a page
// of unknown size stay zero until setPageTexture() supplies one.
RefPtr<TextureAtlas> TextureAtlas::parse(std::string_view text, std::string* error) {
    RefPtr<TextureAtlas> atlas = makeRef<TextureAtlas>();
    std::string why;
    AtlasParser parser(atlas->pages_, atlas->regions_);
    if (!parser.run(text, why)) {
        if (error) *error = why;
        return nullptr;
    }
    for (auto& r : atlas->regions_)
        atlas->computeUVs(r);
    return atlas;
}

// Fails only when there is no director or the atlas text cannot be read or parsed. A page whose
// picture is missing keeps no texture, and the atlas is still returned, so callers must expect
// pages without one.
RefPtr<TextureAtlas> TextureAtlas::load(const std::string& atlasFile, std::string* error) {
    if (!Director::exists()) {
        if (error) *error = "no director to read files with";
        return nullptr;
    }
    Resources& res = Director::instance()->resources();
    auto text = res.readText(atlasFile);
    if (!text) {
        if (error) *error = "cannot read " + atlasFile;
        return nullptr;
    }
    std::string why;
    RefPtr<TextureAtlas> atlas = parse(*text, &why);
    if (!atlas) {
        if (error) *error = atlasFile + ": " + why;
        return nullptr;
    }
    const std::string folder = folderOf(atlasFile);
    for (size_t i = 0; i < atlas->pages_.size(); ++i) {
        std::string picture = folder + atlas->pages_[i].name;
        // Through the texture cache, so that a missing page shows in the art-pack completeness check.
        RefPtr<Texture> texture = Director::instance()->textures().get(picture);
        if (!texture) {
            logf("Atlas %s: page picture %s is missing or unreadable", atlasFile.c_str(), picture.c_str());
            continue;
        }
        atlas->setPageTexture(i, texture);
    }
    return atlas;
}

// The picture's real size wins over the header's. Coordinates are fractions of the page, so they
// are recomputed when the size changes: with a header width of 1024 and a picture 512 wide, a
// region at x = 256 moves from u = 0.25 to 0.5. A null texture detaches the old one and leaves
// size and coordinates alone.
void TextureAtlas::setPageTexture(size_t i, RefPtr<Texture> texture) {
    if (i >= pages_.size()) return;
    AtlasPage& page = pages_[i];
    page.texture = texture;
    if (!texture) return;
    if (page.width != texture->width() || page.height != texture->height()) {
        if (page.width != 0 || page.height != 0)
            logf("Atlas page %s: size %dx%d differs from the picture's %dx%d; using the picture's",
                 page.name.c_str(), page.width, page.height, texture->width(), texture->height());
        page.width = texture->width();
        page.height = texture->height();
        for (auto& r : regions_)
            if (size_t(r.page) == i) computeUVs(r);
    }
}

// Uses the area covered on the page, with the sides swapped for a rotated region. A rotated 30x50
// region at (100, 0) on a 200x100 page gets u = 0.5, u2 = 150 / 200 = 0.75, v = 0 and v2 = 30 /
// 100 = 0.3.
void TextureAtlas::computeUVs(AtlasRegion& r) const {
    const AtlasPage& page = pages_[size_t(r.page)];
    if (page.width <= 0 || page.height <= 0) {
        // Avoids dividing by zero while the page size is unknown.
        r.u = r.v = r.u2 = r.v2 = 0;
        return;
    }
    float w = float(page.width), h = float(page.height);
    int pw = r.rotate ? r.height : r.width, ph = r.rotate ? r.width : r.height;
    r.u = float(r.x) / w;
    r.v = float(r.y) / h;
    r.u2 = float(r.x + pw) / w;
    r.v2 = float(r.y + ph) / h;
}

// With repeated names the first in file order wins. The pointer leads into regions_, so it must
// not outlive the atlas.
const AtlasRegion* TextureAtlas::findRegion(std::string_view name) const {
    for (const auto& r : regions_)
        if (r.name == name) return &r;
    return nullptr;
}

// Tells apart regions that share a name, by the number from their "index" property; both must
// match.
const AtlasRegion* TextureAtlas::findRegion(std::string_view name, int index) const {
    for (const auto& r : regions_)
        if (r.name == name && r.index == index) return &r;
    return nullptr;
}

} // namespace cw
