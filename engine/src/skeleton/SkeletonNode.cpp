// The skeleton node: a pose instance and its tracks on shared data, advanced by the engine's clock and
// drawn as textured triangles. Without data every call is a harmless no-op.

#include "cw/skeleton/SkeletonNode.h"

#include "base/Path.h"
#include "cw/base/Log.h"
#include "cw/render/Renderer.h"
#include "cw/render/Texture.h"
#include "cw/skeleton/SkeletonData.h"

#include <cmath>
#include <optional>

namespace cw {

// Keeps what one node changes apart from what nodes can share: the pose, tracks and scratch
// buffers belong to the Instance, the loaded data is only referenced. Methods that take a name
// look it up in the data, then act on this node's pose or tracks. Each update advances the tracks,
// writes them into the pose and recomputes the world transforms, which findBone reads back and
// drawing builds on. A null instance_ marks a node without data, so methods test it before
// touching anything else.
struct SkeletonNode::Instance {
    explicit Instance(RefPtr<SkeletonData> d) : data(d), skeleton(d) {}
    // Declared first and so destroyed last: the skeleton and the tracks are gone before this
    // reference is dropped.
    RefPtr<SkeletonData> data;
    Skeleton skeleton;
    AnimationState state;
    // Per-frame buffers, reused so that drawing and bounds allocate nothing once warmed up.
    std::vector<float> world;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

namespace {

BlendMode toBlendMode(SlotBlend b) {
    switch (b) {
    case SlotBlend::Additive:
    case SlotBlend::Screen:
        return BlendMode::Additive; // closest the renderer offers to screen
    case SlotBlend::Multiply:
        return BlendMode::Multiply;
    case SlotBlend::Normal:
        break;
    }
    // Normal ends here, and so would a value that matches no case.
    return BlendMode::Alpha;
}

// Clamps first, so a product above 1 gives 255 instead of wrapping round; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

SkeletonNode::SkeletonNode() = default;
// Defined here because destroying the owning pointer needs Instance to be a complete type.
SkeletonNode::~SkeletonNode() = default;

// Still returns a node when loading gives no data. The file's stem then serves as the name, as it
// does for data without a name, so that log lines can tell which skeleton they mean.
RefPtr<SkeletonNode> SkeletonNode::create(const std::string& jsonFile, const std::string& atlasFile,
                                          float scale) {
    RefPtr<SkeletonNode> node = createWithData(SkeletonData::load(jsonFile, atlasFile, scale));
    if (node && node->skeletonName_.empty()) node->skeletonName_ = fileStem(jsonFile);
    return node;
}

RefPtr<SkeletonNode> SkeletonNode::createWithData(RefPtr<SkeletonData> data) {
    RefPtr<SkeletonNode> node = createNode<SkeletonNode>();
    if (!node) return nullptr;
    if (data) {
        node->instance_ = std::make_unique<Instance>(data);
        node->skeletonName_ = data->name();
    }
    return node;
}

bool SkeletonNode::hasData() const {
    return instance_ != nullptr;
}
SkeletonData* SkeletonNode::data() const {
    return instance_ ? instance_->data.get() : nullptr;
}
Skeleton* SkeletonNode::skeleton() const {
    return instance_ ? &instance_->skeleton : nullptr;
}
AnimationState* SkeletonNode::animationState() const {
    return instance_ ? &instance_->state : nullptr;
}

// An exact match wins; only then is letter case ignored, with a log line so that the name can be
// corrected. When neither finds a skin, the current one stays.
bool SkeletonNode::setSkin(const std::string& name) {
    if (!instance_) return false;
    const Skin* skin = instance_->data->findSkin(name);
    if (!skin) {
        skin = instance_->data->findSkinIgnoringCase(name);
        if (!skin) {
            logf("Skeleton %s: no skin '%s'", skeletonName_.c_str(), name.c_str());
            return false;
        }
        logf("Skeleton %s: skin '%s' taken for '%s' (letter case differs)", skeletonName_.c_str(),
             skin->name.c_str(), name.c_str());
    }
    instance_->skeleton.setSkin(skin);
    return true;
}

void SkeletonNode::setToSetupPose() {
    if (!instance_) return;
    instance_->skeleton.setToSetupPose();
    // Recomputed at once, so that bone positions read before the next update already match the
    // setup pose.
    instance_->skeleton.updateWorldTransform();
}

void SkeletonNode::setBonesToSetupPose() {
    if (!instance_) return;
    instance_->skeleton.setBonesToSetupPose();
    instance_->skeleton.updateWorldTransform();
}

void SkeletonNode::setSlotsToSetupPose() {
    if (instance_) instance_->skeleton.setSlotsToSetupPose();
}

// An unknown name returns null and leaves whatever the track is playing untouched.
TrackEntry* SkeletonNode::setAnimation(int track, std::string_view name, bool loop) {
    if (!instance_) return nullptr;
    const SkeletonAnimation* anim = instance_->data->findAnimation(name);
    if (!anim) {
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        logf("Skeleton %s: no animation '%.*s'", skeletonName_.c_str(), int(name.size()), name.data());
        return nullptr;
    }
    return instance_->state.setAnimation(track, anim, loop);
}

TrackEntry* SkeletonNode::addAnimation(int track, std::string_view name, bool loop, float delay) {
    if (!instance_) return nullptr;
    const SkeletonAnimation* anim = instance_->data->findAnimation(name);
    if (!anim) {
        logf("Skeleton %s: no animation '%.*s'", skeletonName_.c_str(), int(name.size()), name.data());
        return nullptr;
    }
    // Keeps NaN and infinity out of the queue's timing; the entry is still added, with a delay of
    // 0.
    if (!std::isfinite(delay)) delay = 0;
    return instance_->state.addAnimation(track, anim, loop, delay);
}

void SkeletonNode::clearTrack(int track) {
    if (instance_) instance_->state.clearTrack(track);
}

void SkeletonNode::clearTracks() {
    if (instance_) instance_->state.clearTracks();
}

TrackEntry* SkeletonNode::getCurrent(int track) const {
    return instance_ ? instance_->state.getCurrent(track) : nullptr;
}

bool SkeletonNode::hasQueued(int track) const {
    return instance_ && instance_->state.hasQueued(track);
}

// The position in the result is the track number, so idle tracks must keep their place as empty
// strings: with tracks 0 and 2 playing, entry 1 is empty.
std::vector<std::string> SkeletonNode::trackNames() const {
    std::vector<std::string> names;
    if (!instance_) return names;
    for (int i = 0; i < instance_->state.trackCount(); ++i) {
        const TrackEntry* e = instance_->state.getCurrent(i);
        names.push_back(e ? e->animationName : std::string());
    }
    return names;
}

void SkeletonNode::setTimeScale(float s) {
    if (instance_ && std::isfinite(s)) instance_->state.setTimeScale(s);
}

float SkeletonNode::getTimeScale() const {
    return instance_ ? instance_->state.timeScale() : 1;
}

// Gives 0 for an unknown name as well as for an animation of no length; hasAnimation tells the two
// apart.
float SkeletonNode::animationDuration(std::string_view name) const {
    if (!instance_) return 0;
    const SkeletonAnimation* anim = instance_->data->findAnimation(name);
    return anim ? anim->duration : 0;
}

bool SkeletonNode::hasAnimation(std::string_view name) const {
    return instance_ && instance_->data->findAnimation(name) != nullptr;
}

// World values here are in the skeleton's own space, before the node's transform, and date from
// the last recomputation. On failure out is left as it was.
bool SkeletonNode::findBone(const std::string& name, BoneInfo& out) const {
    if (!instance_) return false;
    int index = instance_->data->findBone(name);
    if (index < 0) return false;
    // An index found in the data is used directly on the pose, which relies on both keeping bones
    // in the same order; slots are handled the same way.
    const Bone& b = instance_->skeleton.bones()[size_t(index)];
    out.name = name;
    out.worldX = b.worldX;
    out.worldY = b.worldY;
    out.worldScaleX = b.worldScaleX();
    out.worldScaleY = b.worldScaleY();
    out.rotation = b.rotation;
    out.worldRotation = b.worldRotationX();
    return true;
}

bool SkeletonNode::getSlotColor(const std::string& slot, Color4F& out) const {
    if (!instance_) return false;
    int index = instance_->data->findSlot(slot);
    if (index < 0) return false;
    out = instance_->skeleton.slots()[size_t(index)].color;
    return true;
}

// Changes this node's pose, not the shared data. The next update applies the tracks to the same
// pose and may replace the colour.
bool SkeletonNode::setSlotColor(const std::string& slot, Color4F color) {
    if (!instance_) return false;
    int index = instance_->data->findSlot(slot);
    if (index < 0) return false;
    instance_->skeleton.slots()[size_t(index)].color = color;
    return true;
}

std::vector<std::string> SkeletonNode::slotNames() const {
    std::vector<std::string> names;
    if (!instance_) return names;
    for (const auto& s : instance_->data->slots())
        names.push_back(s.name);
    return names;
}

bool SkeletonNode::setAttachment(const std::string& slot, const std::string& attachment) {
    if (!instance_) return false;
    int index = instance_->data->findSlot(slot);
    if (index < 0) return false;
    return instance_->skeleton.setAttachment(index, attachment);
}

Rect SkeletonNode::getBoundingBox() const {
    if (!instance_) return Rect();
    Rect local;
    // Borrows the vertex buffer that draw also fills, so nothing may rely on its contents between
    // calls.
    instance_->skeleton.bounds(local, instance_->world);
    return nodeToParentTransform().applyRect(local);
}

// The order matters: applying before advancing would show the previous frame's pose, and
// transforms computed before applying would miss the new bone values.
void SkeletonNode::update(float dt) {
    if (!instance_) return;
    instance_->state.update(dt);
    instance_->state.apply(instance_->skeleton);
    instance_->skeleton.updateWorldTransform();
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonNode::draw(Renderer& renderer, const DrawContext& ctx) {
    if (!instance_ || renderer.isNull()) return;
    Instance& in = *instance_;
    const Skeleton& sk = in.skeleton;
    // No page without a texture gets as far as the batch test, so the first drawn slot always
    // differs from null and sets the batch state; the flush it causes is empty.
    Texture* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;
    auto flush = [&] {
        if (!in.indices.empty())
            renderer.drawTriangles(batchTexture, in.vertices.data(), int(in.vertices.size()),
                                   in.indices.data(), int(in.indices.size()), batchBlend);
        in.vertices.clear();
        in.indices.clear();
    };
    in.vertices.clear();
    in.indices.clear();
    const float tint[3] = {ctx.color.r / 255.0f, ctx.color.g / 255.0f, ctx.color.b / 255.0f};
    for (int index : sk.drawOrder()) {
        const Slot& slot = sk.slots()[size_t(index)];
        const Attachment* att = slot.attachment;
        if (!att || !att->isDrawable() || !att->region) continue;
        const AtlasPage& page = in.data->atlas()->pages()[size_t(att->region->page)];
        if (!page.texture) continue;
        float alpha = sk.color.a * slot.color.a * att->color.a * ctx.opacity;
        // Invisible slots are dropped before their vertices are computed, and do not break a
        // batch.
        if (alpha <= 0) continue;
        Color4B color{toByte(sk.color.r * slot.color.r * att->color.r * tint[0]),
                      toByte(sk.color.g * slot.color.g * att->color.g * tint[1]),
                      toByte(sk.color.b * slot.color.b * att->color.b * tint[2]), toByte(alpha)};
        BlendMode blend = toBlendMode(slot.data->blend);
        // Slots must be painted in draw order, so only neighbours with the same texture and blend
        // are merged: pages A, A, B, A with one blend take three draw calls.
        if (page.texture.get() != batchTexture || blend != batchBlend) {
            flush();
            batchTexture = page.texture.get();
            batchBlend = blend;
        }
        sk.computeWorldVertices(slot, in.world);
        // An attachment's indices count from its own first vertex, so they are shifted by the
        // vertices already batched: a second quad starts at 4 and adds 4, 5, 6, 6, 7, 4.
        int base = int(in.vertices.size());
        // Texture coordinates run parallel to the x, y pairs in world, so one index serves both
        // arrays.
        const float* uvs = att->type == AttachmentType::Region ? att->regionUVs : att->uvs.data();
        for (size_t i = 0; i + 1 < in.world.size(); i += 2) {
            Vertex v;
            v.position = ctx.world.apply({in.world[i], in.world[i + 1]});
            v.color = color;
            v.uv = {uvs[i], uvs[i + 1]};
            in.vertices.push_back(v);
        }
        if (att->type == AttachmentType::Region) {
            for (int k : {0, 1, 2, 2, 3, 0})
                in.indices.push_back(base + k);
        } else {
            for (int k : att->triangles)
                in.indices.push_back(base + k);
        }
    }
    // The loop flushes only on a change of state, so the last batch is still waiting here.
    flush();
}

} // namespace cw
