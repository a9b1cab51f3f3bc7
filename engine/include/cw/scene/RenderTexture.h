#pragma once
// Draws a node (or a whole scene) into an off-screen picture of a given size and saves it as PNG or JPEG.
// Works headless (software target) and in a window.

#include "cw/scene/Node.h"

namespace cw {

class RenderTexture : public Node {
  public:
    static RefPtr<RenderTexture> create(int width, int height);
    const char* typeName() const override { return "RenderTexture"; }
    // Draws `node` with its parent's world transform into the target (cleared first).
    void render(Node* node);
    // Saves the last rendered picture. `jpeg` picks the encoding whatever the file name says.
    // Relative paths go to the save folder. Returns false (and logs) on failure.
    bool saveToFile(const std::string& path, bool jpeg);

    RenderTexture(int w, int h) : width_(w), height_(h) {}

  private:
    int width_, height_;
    std::vector<uint8_t> rgb_; // last rendered picture, RGB24 rows top to bottom
};

} // namespace cw
