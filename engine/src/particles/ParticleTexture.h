#pragma once
// The picture of an emitter embedded in its plist: base64 of a gzip (or zlib) stream of a PNG, JPEG or
// TIFF file, or of the image itself. Every step is size-bounded.

#include "cw/render/Texture.h"

#include <string>

namespace cw {

// Null (and `error` set) when the data is not a usable picture.
RefPtr<Texture> decodeEmbeddedTexture(const std::string& data, bool alreadyDecoded, const std::string& name,
                                      std::string& error);

} // namespace cw
