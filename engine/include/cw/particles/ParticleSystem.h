#pragma once
// Particle systems read from the particle emitter plist format (gravity and radius modes, every key
// with its defaults, textures by file name or embedded gzip+base64 data). A file that is missing or
// malformed gives an empty system (logged) that draws nothing and is never active.

#include "cw/render/Renderer.h"
#include "cw/render/Texture.h"
#include "cw/scene/Node.h"

#include <string>

namespace cw {

struct ParticleConfig;

enum class ParticlePositionType { Free, Relative, Grouped };

class ParticleSystem : public Node {
  public:
    // Never null.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    // From plist text already in memory (not cached); `name` is used for the log and picture lookups.
    static RefPtr<ParticleSystem> createFromText(const std::string& plistText, const std::string& name);
    const char* typeName() const override { return "ParticleSystem"; }

    const std::string& fileName() const { return file_; }
    bool isLoaded() const { return loaded_; }
    // Emitting or particles still alive.
    bool isActive() const;
    void stopSystem();
    void resetSystem();
    // -1 = endless.
    void setDuration(float d);
    float getDuration() const;
    void setPositionType(ParticlePositionType t);
    ParticlePositionType getPositionType() const;
    void setAutoRemoveOnFinish(bool on);
    void setTotalParticles(int n);
    int getTotalParticles() const;
    int getParticleCount() const;
    void setEmissionRate(float r);
    float getEmissionRate() const;
    // Where new particles are born, relative to the node ((0, 0) by default; the plist's source position
    // is the node's initial position, which game code normally replaces).
    void setSourcePosition(Vec2 p);

    void update(float dt) override;
    void draw(Renderer& renderer, const DrawContext& ctx) override;
    void onEnter() override;

    ParticleSystem();
    ~ParticleSystem() override;
    struct Impl;

  private:
    void setUp(const ParticleConfig& config, RefPtr<Texture> texture);
    std::string file_;
    bool loaded_ = false;
    std::unique_ptr<Impl> impl_;
};

} // namespace cw
