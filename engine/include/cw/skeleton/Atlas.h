#pragma once
// Texture atlas: the text file (.atlas) that lists page pictures and the named regions packed on them.
// Both the older positional syntax (xy/size/orig/offset) and the newer key syntax (bounds/offsets) are
// read. Page pixel space has its origin top-left, y down; region offsets are measured from the
// original picture's bottom-left (y up). Shared by skeleton data through RefPtr.

#include "cw/base/Ref.h"
#include "cw/render/Texture.h"

#include <string>
#include <string_view>
#include <vector>

namespace cw {

struct AtlasPage {
    std::string name;          // picture file, relative to the atlas's folder
    int width = 0, height = 0; // pixels; from "size", else from the picture once loaded
    bool pma = false;          // colours premultiplied by alpha
    bool repeatX = false, repeatY = false;
    RefPtr<Texture> texture; // null until loaded, or when the picture is missing
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0;                          // top-left on the page, pixels
    int width = 0, height = 0;                 // packed size, upright (before the page rotation)
    int originalWidth = 0, originalHeight = 0; // size before whitespace stripping
    int offsetX = 0, offsetY = 0;              // packed part inside the original, from its bottom-left
    bool rotate = false;                       // stored turned 90 degrees counter-clockwise on the page
    int index = -1;                            // frame number of an image sequence, -1 for none
    std::vector<int> split, pad;               // nine-patch data when present
    float u = 0, v = 0, u2 = 0, v2 = 0;        // page rectangle in texture coordinates (v down)
};

class TextureAtlas : public Ref {
  public:
    // Parses atlas text. Null, with the reason (and line number) in `error`, when malformed.
    // Page pictures are not loaded.
    static RefPtr<TextureAtlas> parse(std::string_view text, std::string* error = nullptr);
    // Reads the atlas through the director's resources and loads each page picture from the atlas's
    // folder. Null with the reason in `error` when the atlas cannot be read or parsed; a missing page
    // picture is logged and leaves that page without texture.
    static RefPtr<TextureAtlas> load(const std::string& atlasFile, std::string* error = nullptr);

    // Gives page `i` its picture. A page that had no "size" takes the picture's size (UVs recomputed).
    void setPageTexture(size_t i, RefPtr<Texture> texture);

    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    // First region of that name (any index); null when none.
    const AtlasRegion* findRegion(std::string_view name) const;
    const AtlasRegion* findRegion(std::string_view name, int index) const;

  private:
    void computeUVs(AtlasRegion& r) const;

    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

} // namespace cw
