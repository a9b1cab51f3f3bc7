/*
 * Declares a reader that turns JSON text into a SkeletonData through one public call, read.
 * Private methods split the work by section of the document, and share what they learn through
 * members: name lookups, mesh pointers, links awaiting resolution and budgets. That state belongs
 * to the instance and the target is held by reference, so the SkeletonData must outlive the
 * reader. The JSON types are only forward-declared here, which keeps the full library header out
 * of includers.
 */
#pragma once
// Reads skeleton JSON into a SkeletonData (used by SkeletonData::parse). Internal to the skeleton module.

#include "cw/skeleton/SkeletonData.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cw {

class SkeletonJsonReader {
  public:
    SkeletonJsonReader(SkeletonData& data, float scale) : data_(data), scale_(scale) {}
    // False with the reason in `error` when the text is malformed or hostile.
    bool read(std::string_view source, std::string& error);

  private:
    using json = nlohmann::json;
    // The strings are owned copies, so a queued link stays valid without the JSON it was read
    // from; `mesh` is a plain pointer and needs its Attachment to stay at the same address.
    struct PendingLink {
        Attachment* mesh = nullptr;
        std::string parent, skin, where;
        std::string ownSkin, placeholder;
        bool inheritDeform = true;
        int slot = 0;
    };

    void readSkeleton(const json& root);
    void readBones(const json& root);
    void readSlots(const json& root);
    void readEvents(const json& root);
    void readSkins(const json& root);
    void readSkin(const std::string& name, const json& slots);
    const Attachment* readAttachment(const json& a, const std::string& placeholder, int slot,
                                     const std::string& where);
    void findRegionFor(Attachment& att, const std::string& where);
    void readRegion(Attachment& att, const json& a, const std::string& where);
    void readVertices(Attachment& att, const json& a, size_t count, const std::string& where);
    void readMesh(Attachment& att, const json& a, const std::string& where);
    void mapMeshUVs(Attachment& att, const std::vector<float>& raw);
    static std::string meshKey(const std::string& skin, int slot, const std::string& name);
    void resolveLinkedMeshes();
    void readAnimations(const json& root);
    void readAnimation(SkeletonAnimation& anim, const json& a, const std::string& where);
    // Hands back a reference, not a copy, so the result is usable only while the JSON it refers to
    // lives.
    const json& keyArray(const json& v, const std::string& where);
    void readKeyTimes(Timeline& t, const json& keys, const std::string& where);
    Curve readCurve(const json& key, const std::string& where);
    void readCurves(Timeline& t, const json& keys, const std::string& where);
    Curve absoluteCurve(const Timeline& t, size_t i, Curve c);
    void readDrawOrder(SkeletonAnimation& anim, const json& keys, const std::string& where);
    void readDeform(SkeletonAnimation& anim, const json& deform, const std::string& where);

    SkeletonData& data_;
    float scale_ = 1;
    int major_ = 3;
    // Look names up with find: operator[] on an unknown name would insert it with 0, the same
    // value as a genuine first index.
    std::unordered_map<std::string, int> boneIndex_, slotIndex_;
    std::unordered_set<std::string> eventNames_;
    std::unordered_map<std::string, size_t> skinIndex_;
    std::string currentSkin_;
    // Mesh attachments by skin, slot and placeholder name, for linked meshes to find their parent.
    std::unordered_map<std::string, const Attachment*> meshes_;
    std::vector<PendingLink> links_;
    // Keyed by address, so an attachment that moved would lose its entry.
    std::unordered_map<const Attachment*, std::vector<float>> rawUVs_;
    // Unsigned counters: taking 5 from 3 wraps to a huge value, so compare before subtracting.
    size_t drawOrderBudget_ = 0, deformBudget_ = 0, linkedBudget_ = 0;
};

} // namespace cw
