// Particle emitters: emission at maxParticles / lifespan per second, gravity and radius modes, the three
// position types, and all particles drawn in one triangle batch. Randomness comes from the engine's
// seeded source, so a run is reproducible frame by frame.

#include "cw/particles/ParticleSystem.h"

#include "EmitterCache.h"
#include "ParticleConfig.h"
#include "cw/base/Log.h"
#include "cw/base/Random.h"
#include "cw/director/Director.h"

#include <cmath>

namespace cw {

namespace {

// Converts degrees from the config into the radians that the trigonometry in update() and draw()
// takes.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Uniform in [-1, 1].
float rnd() {
    // The division is done in double so the 32-bit value keeps its precision: 0 maps to -1 and
    // 4294967295 to 1. Values are built as base + variance * rnd(), so a life of 2 with variance
    // 0.5 falls between 1.5 and 2.5. Each call takes the next number of the seeded sequence, so
    // adding, dropping or reordering calls changes the numbers drawn after it.
    return float(double(random32()) / 4294967295.0 * 2.0 - 1.0);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Particle systems are nodes the game creates anywhere; they find the files and pictures of the
// running director.
Director* currentDirector() {
    return Director::exists() ? Director::instance() : nullptr;
}

} // namespace

// State behind the node. The live particles are the first count entries of pool, packed without
// gaps; slots after them hold stale data. update() adds births at the end of that range and closes
// holes from its end, and draw() reads nothing beyond it.
struct ParticleSystem::Impl {
    struct Particle {
        Vec2 pos;      // relative to the emitter origin at birth (node space)
        Vec2 startPos; // emitter position at birth (world or parent space by position type)
        Vec2 vel;
        float radialAccel = 0, tangentialAccel = 0;
        // Used in radius mode. Both angle and degreesPerSecond hold radians, converted at birth in
        // update().
        float radius = 0, deltaRadius = 0, angle = 0, degreesPerSecond = 0;
        // Seconds left; the particle is removed once this reaches 0 or less.
        float life = 0;
        // Deltas here and below are changes per second, (end - start) / life.
        float color[4] = {0, 0, 0, 0}, deltaColor[4] = {0, 0, 0, 0};
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
    };

    std::shared_ptr<const ParticleConfig> config;
    RefPtr<Texture> texture;
    BlendMode blend = BlendMode::Alpha;
    std::vector<Particle> pool;
    int count = 0;
    int total = 0;
    // Emission time in seconds not yet spent on a birth; the remainder carries over to the next
    // update.
    float emitCounter = 0;
    float elapsed = 0;
    // Seconds of emission; exactly -1 means endless.
    float duration = -1;
    float emissionRate = 0;
    bool emitting = false;
    bool autoRemove = false;
    ParticlePositionType positionType = ParticlePositionType::Free;
    Vec2 source; // where particles are born, node space
    // Scratch buffers refilled by each draw() that has particles, kept here so their storage is
    // reused between frames.
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {
    anchor_ = {0.5f, 0.5f};
}
ParticleSystem::~ParticleSystem() = default;

// A node comes back even when the emitter cannot be loaded. setUp() is then skipped, and since
// only it sets loaded_ here, update(), draw() and isActive() treat the node as idle.
RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    RefPtr<ParticleSystem> ps = createNode<ParticleSystem>();
    if (!ps) return nullptr;
    ps->file_ = plistFile;
    Director* d = currentDirector();
    if (!d) {
        logf("Particles: \"%s\" not found", plistFile.c_str());
        return ps;
    }
    const LoadedEmitter& loaded = d->emitters().get(plistFile);
    if (loaded.config) {
        // Stored before setUp() so that the node shares the loaded config instead of making its
        // own copy.
        ps->impl_->config = loaded.config;
        ps->setUp(*loaded.config, loaded.texture);
    }
    return ps;
}

RefPtr<ParticleSystem> ParticleSystem::createFromText(const std::string& plistText, const std::string& name) {
    RefPtr<ParticleSystem> ps = createNode<ParticleSystem>();
    if (!ps) return nullptr;
    ps->file_ = name;
    PlistResult r = parsePropertyList(plistText);
    // Starts as the parser's message and may be replaced by readParticleConfig(), so one log line
    // serves both kinds of failure.
    std::string error = r.error;
    std::shared_ptr<const ParticleConfig> config;
    if (r.value) config = readParticleConfig(*r.value, error);
    if (!config) {
        logf("Particles: \"%s\" is not a usable emitter: %s", name.c_str(), error.c_str());
        return ps;
    }
    Director* d = currentDirector();
    RefPtr<Texture> texture =
        loadEmitterTexture(*config, name, d ? &d->resources() : nullptr, d ? &d->textures() : nullptr);
    ps->impl_->config = config;
    ps->setUp(*config, texture);
    return ps;
}

void ParticleSystem::setUp(const ParticleConfig& c, RefPtr<Texture> texture) {
    Impl& m = *impl_;
    // update() dereferences config once loaded_ is set, so a copy is made if the caller has not
    // stored one.
    if (!m.config) m.config = std::make_shared<ParticleConfig>(c);
    m.texture = std::move(texture);
    bool known = true;
    // Explicit blend factors take precedence over the additive flag, and only they can turn out to
    // be unknown.
    if (c.blendKeys)
        m.blend = blendModeFor(c.blendSrc, c.blendDst, known);
    else
        m.blend = c.blendAdditive ? BlendMode::Additive : BlendMode::Alpha;
    if (!known)
        logf("Particles: \"%s\": blend factors %d/%d not supported; drawn with normal alpha", file_.c_str(),
             c.blendSrc, c.blendDst);
    if (c.maxParticles >= kMaxParticlePool)
        logf("Particles: \"%s\": maxParticles clamped to %d", file_.c_str(), kMaxParticlePool);
    m.duration = c.duration;
    m.positionType = ParticlePositionType(c.positionType);
    setTotalParticles(c.maxParticles);
    // Without an explicit rate the pool is filled once per lifespan: 200 particles living 4
    // seconds give 50 per second. A life of 0 gives a rate of 0, so nothing is emitted. A later
    // setTotalParticles() does not recompute the rate.
    m.emissionRate =
        c.emissionRate >= 0 ? c.emissionRate : (c.life > 0 ? float(c.maxParticles) / c.life : 0.0f);
    // The editor's source position is where the emitter starts; game code usually moves it.
    setPosition(c.sourceX, c.sourceY);
    loaded_ = true;
    m.emitting = true;
}

// Stays true after stopSystem() until the last living particle has died.
bool ParticleSystem::isActive() const {
    return loaded_ && (impl_->emitting || impl_->count > 0);
}

// Ends births only; particles already alive keep moving and age out in update().
void ParticleSystem::stopSystem() {
    impl_->emitting = false;
    impl_->elapsed = impl_->duration;
    impl_->emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    if (!loaded_) return;
    impl_->emitting = true;
    impl_->elapsed = 0;
    impl_->emitCounter = 0;
    // Dropping the count is enough to clear the system, as update() refills a slot before it is
    // read again.
    impl_->count = 0;
}

void ParticleSystem::setDuration(float d) {
    // NaN and infinity become -1, the endless value.
    impl_->duration = std::isfinite(d) ? d : -1;
}
float ParticleSystem::getDuration() const {
    return impl_->duration;
}
void ParticleSystem::setPositionType(ParticlePositionType t) {
    impl_->positionType = t;
}
ParticlePositionType ParticleSystem::getPositionType() const {
    return impl_->positionType;
}
void ParticleSystem::setAutoRemoveOnFinish(bool on) {
    impl_->autoRemove = on;
}

void ParticleSystem::setTotalParticles(int n) {
    n = std::clamp(n, 0, kMaxParticlePool);
    impl_->total = n;
    impl_->pool.resize(size_t(n));
    // Shrinking drops the particles past the new end, so count never points beyond the pool.
    impl_->count = std::min(impl_->count, n);
}

int ParticleSystem::getTotalParticles() const {
    return impl_->total;
}
int ParticleSystem::getParticleCount() const {
    return impl_->count;
}
void ParticleSystem::setEmissionRate(float r) {
    // NaN, infinity and negative rates become 0, which switches emission off in update().
    impl_->emissionRate = std::isfinite(r) ? std::max(0.0f, r) : 0.0f;
}
float ParticleSystem::getEmissionRate() const {
    return impl_->emissionRate;
}
void ParticleSystem::setSourcePosition(Vec2 p) {
    impl_->source = p;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Without this registration the node would be drawn but never advanced.
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    // Written as !(dt > 0) so that NaN is refused along with zero and negative steps.
    if (!loaded_ || !(dt > 0)) return;
    Impl& m = *impl_;
    const ParticleConfig& c = *m.config;

    // Where the emitter is now, in the space its position type measures births in.
    Vec2 emitterNow;
    if (m.positionType == ParticlePositionType::Free)
        emitterNow = nodeToWorldTransform().apply({0, 0});
    else if (m.positionType == ParticlePositionType::Relative)
        emitterNow = position_;

    // The rate test also guards the division that follows.
    if (m.emitting && m.emissionRate > 0) {
        const float period = 1.0f / m.emissionRate;
        // Time is not saved up while the pool is full; otherwise a burst would follow as soon as
        // slots came free.
        if (m.count < m.total) m.emitCounter += dt;
        // At 50 per second the period is 0.02, so a step of 0.05 gives two births and leaves 0.01
        // in the counter.
        while (m.count < m.total && m.emitCounter > period) {
            // The slot may hold a dead particle's data, so each field that the emitter's mode
            // reads later must be set here.
            Impl::Particle& p = m.pool[size_t(m.count++)];
            p.life = std::max(0.0f, c.life + c.lifeVar * rnd());
            p.pos = {m.source.x + c.sourceVarX * rnd(), m.source.y + c.sourceVarY * rnd()};
            p.startPos = emitterNow;
            float c1[4];
            for (int i = 0; i < 4; ++i) {
                p.color[i] = clamp01(c.startColor[i] + c.startColorVar[i] * rnd());
                c1[i] = clamp01(c.finishColor[i] + c.finishColorVar[i] * rnd());
            }
            // A particle born with no life gets zero deltas instead of a division by zero, and the
            // loop below removes it in this same update.
            const float inv = p.life > 0 ? 1.0f / p.life : 0.0f;
            for (int i = 0; i < 4; ++i)
                p.deltaColor[i] = (c1[i] - p.color[i]) * inv;
            p.size = std::max(0.0f, c.startSize + c.startSizeVar * rnd());
            // A finish size of exactly -1 keeps the start size. Otherwise a size going from 30 to
            // 10 over 2 seconds changes by -10 per second.
            if (c.finishSize == -1)
                p.deltaSize = 0;
            else
                p.deltaSize = (std::max(0.0f, c.finishSize + c.finishSizeVar * rnd()) - p.size) * inv;
            p.rotation = c.rotStart + c.rotStartVar * rnd();
            p.deltaRotation = (c.rotEnd + c.rotEndVar * rnd() - p.rotation) * inv;
            const float theta = (c.angle + c.angleVar * rnd()) * kDegToRad;
            if (c.emitterType == 0) {
                const float speed = c.speed + c.speedVar * rnd();
                p.vel = {std::cos(theta) * speed, std::sin(theta) * speed};
                p.radialAccel = c.radialAccel + c.radialAccelVar * rnd();
                p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rnd();
                // The sign is reversed because draw() turns positive rotation clockwise: flying
                // straight up gives -90, which draw() turns back into a quarter turn
                // counter-clockwise.
                if (c.rotationIsDir) p.rotation = -std::atan2(p.vel.y, p.vel.x) / kDegToRad;
            } else {
                p.radius = c.maxRadius + c.maxRadiusVar * rnd();
                // As with the size, a minimum radius of exactly -1 keeps the radius constant.
                p.deltaRadius =
                    c.minRadius == -1 ? 0 : (c.minRadius + c.minRadiusVar * rnd() - p.radius) * inv;
                p.angle = theta;
                p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * rnd()) * kDegToRad;
            }
            m.emitCounter -= period;
        }
        m.elapsed += dt;
        // This runs after the births, so the step that passes the duration still emits.
        if (m.duration != -1 && m.duration < m.elapsed) stopSystem();
    }

    // Particles born above are advanced here too, by the full step. The index moves on only for
    // survivors, so the particle swapped into a dead one's slot gets its own turn.
    for (int i = 0; i < m.count;) {
        Impl::Particle& p = m.pool[size_t(i)];
        p.life -= dt;
        if (p.life <= 0) {
            p = m.pool[size_t(--m.count)]; // swap with the last live particle
            continue;
        }
        if (c.emitterType == 0) {
            Vec2 radial;
            const float len = p.pos.length();
            // Radial is the direction from the node's origin, not from source. At the origin
            // itself it stays zero, which avoids dividing by zero and leaves gravity as the only
            // pull.
            if (len > 0) radial = p.pos * (1.0f / len);
            const Vec2 tangential{-radial.y, radial.x};
            p.vel +=
                (radial * p.radialAccel + tangential * p.tangentialAccel + Vec2(c.gravityX, c.gravityY)) * dt;
            // The flip applies to the step and not to the stored velocity, so accelerations add up
            // unflipped.
            p.pos += Vec2(p.vel.x, p.vel.y * c.yFlip) * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from the current source in each step, so setSourcePosition()
            // also moves living particles in this mode.
            p.pos = {m.source.x - std::cos(p.angle) * p.radius,
                     m.source.y - std::sin(p.angle) * p.radius * c.yFlip};
        }
        for (int k = 0; k < 4; ++k)
            p.color[k] += p.deltaColor[k] * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Kept as the last step, so no member is touched after the node has left its parent.
    if (m.autoRemove && !isActive() && parent_) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const DrawContext& ctx) {
    if (!loaded_ || impl_->count == 0) return;
    Impl& m = *impl_;

    // Particles born elsewhere stay where they were born: the emitter's move since their birth is taken
    // back, converted into node space (free: world moves; relative: moves within the parent).
    Affine back;
    Vec2 emitterNow;
    if (m.positionType == ParticlePositionType::Free) {
        back = ctx.world.inverse();
        emitterNow = ctx.world.apply({0, 0});
    } else if (m.positionType == ParticlePositionType::Relative) {
        back = nodeToParentTransform().inverse();
        emitterNow = position_;
    }
    // A displacement is converted, not a point, so only the rotation and scale of the inverse may
    // apply. If the emitter moved 100 in the world under a scale of 2, this takes back 50 in node
    // space, which the world transform turns into 100 again.
    back.tx = back.ty = 0;
    const bool compensate = m.positionType != ParticlePositionType::Grouped;

    m.vertices.resize(size_t(m.count) * 4);
    m.indices.resize(size_t(m.count) * 6);
    const float opacity = ctx.opacity;
    const float cr = ctx.color.r / 255.0f, cg = ctx.color.g / 255.0f, cb = ctx.color.b / 255.0f;
    for (int i = 0; i < m.count; ++i) {
        const Impl::Particle& p = m.pool[size_t(i)];
        Vec2 at = p.pos;
        if (compensate) at -= back.apply(emitterNow - p.startPos);
        const float half = p.size * 0.5f;
        // Positive rotation turns the quad clockwise on screen.
        const float rad = -p.rotation * kDegToRad;
        // Half the size is folded into sine and cosine, so the corners below need only sums.
        // Without rotation they are (-half, -half), (half, -half), (half, half) and (-half, half).
        const float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        const Vec2 corner[4] = {
            {-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {cs - sn, sn + cs}, {-cs - sn, -sn + cs}};
        // Clamping keeps each product within what a byte can hold, and adding 0.5 rounds to
        // nearest: 0.5 becomes 128.
        const Color4B col{uint8_t(clamp01(p.color[0] * cr) * 255.0f + 0.5f),
                          uint8_t(clamp01(p.color[1] * cg) * 255.0f + 0.5f),
                          uint8_t(clamp01(p.color[2] * cb) * 255.0f + 0.5f),
                          uint8_t(clamp01(p.color[3] * opacity) * 255.0f + 0.5f)};
        static const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int k = 0; k < 4; ++k)
            m.vertices[size_t(i) * 4 + size_t(k)] = Vertex{ctx.world.apply(at + corner[k]), col, uv[k]};
        // Two triangles share the diagonal from corner 0 to corner 2; i * 4 shifts them to this
        // particle's own vertices.
        static const int quad[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k)
            m.indices[size_t(i) * 6 + size_t(k)] = i * 4 + quad[k];
    }
    renderer.drawTriangles(m.texture.get(), m.vertices.data(), int(m.vertices.size()), m.indices.data(),
                           int(m.indices.size()), m.blend);
}

} // namespace cw
