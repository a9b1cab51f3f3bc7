// Sound bookkeeping on top of a backend: ids, records of every effect played, natural ends at the
// sound's real length, pause/resume shifting the end times, and music state.

#include "cw/audio/Audio.h"

#include "cw/base/Log.h"
#include "cw/resources/Resources.h"

#include <algorithm>
#include <set>

namespace cw {

namespace {

// Where a sound name is opened from, or null when it is not in the resource folder. Without resources the
// name is the path, held in `bare`.
const Resources::SoundFile* resolveSound(const Resources* resources, const std::string& file,
                                         Resources::SoundFile& bare) {
    if (file.empty()) return nullptr;
    if (!resources) {
        // The result points into the caller's `bare`, so it is valid only as long as that variable
        // lives.
        bare = {file, file};
        return &bare;
    }
    return resources->findSound(file);
}

// Room for this many records from the start, so that playing an effect rarely grows the list.
constexpr size_t kRecordRoom = 1024;

} // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend, const Resources* resources, std::function<double()> clock)
    : backend_(std::move(backend)), resources_(resources), clock_(std::move(clock)) {
    // With a headless backend in place of null, the other methods can call backend_ without
    // testing it.
    if (!backend_) backend_ = createHeadlessAudioBackend();
    played_.reserve(kRecordRoom);
}

double Audio::gameTime() const {
    // Time does not run backwards: a clock behind now_, or no clock at all, gives now_.
    return std::max(now_, clock_ ? clock_() : now_);
}

Audio::~Audio() = default;

void Audio::preloadEffect(const std::string& file) {
    Resources::SoundFile bare;
    if (const Resources::SoundFile* sound = resolveSound(resources_, file, bare)) backend_->load(sound->path);
}

int Audio::playEffect(const std::string& file, bool loop) {
    now_ = gameTime();
    SoundRecord rec;
    rec.time = now_;
    rec.file = file;
    rec.loop = loop;
    rec.id = nextId_++;

    Resources::SoundFile bare;
    const Resources::SoundFile* sound = resolveSound(resources_, file, bare);
    // A name that was not found and a file that failed to load both end up as a negative length.
    double length = sound ? backend_->load(sound->path) : -1.0;
    if (length < 0) {
        // Silence: the effect is recorded as played and stopped at once, logged once per file.
        bool firstTime = std::none_of(played_.begin(), played_.end(),
                                      [&](const SoundRecord& r) { return r.missing && r.file == file; });
        // The search above runs before this record is added, so the first failure of a file finds
        // no earlier one.
        if (firstTime) logf("Audio: sound \"%s\" not found or unreadable", file.c_str());
        rec.missing = true;
        rec.stopped = now_;
        played_.push_back(rec);
        return rec.id;
    }
    int handle = backend_->play(sound->path, loop);
    rec.opened = sound->name;
    played_.push_back(rec);
    // The record index is taken right after the push_back and depends on played_ keeping its
    // order. A looping effect gets -1 as its end, which update() reads as no natural end.
    Playing p{rec.id, handle, loop ? -1.0 : now_ + length, played_.size() - 1, isSpoken(file)};
    if (paused_) {
        // Started while everything is paused: it waits with the others.
        backend_->pauseAll();
    }
    playing_.push_back(p);
    if (p.spoken) applyDuck(now_);
    return rec.id;
}

// An id that has already ended, or belongs to a missing sound, matches nothing and changes
// nothing.
void Audio::stopEffect(int id) {
    now_ = gameTime();
    for (size_t i = 0; i < playing_.size(); ++i) {
        if (playing_[i].id != id) continue;
        backend_->stop(playing_[i].handle);
        played_[playing_[i].record].stopped = now_;
        playing_.erase(playing_.begin() + long(i));
        // Done after the erase, so a spoken line just stopped no longer holds the music down.
        applyDuck(now_);
        return;
    }
}

void Audio::stopAllEffects() {
    now_ = gameTime();
    for (auto& p : playing_) {
        backend_->stop(p.handle);
        played_[p.record].stopped = now_;
    }
    playing_.clear();
    applyDuck(now_);
}

void Audio::pauseAllEffects() {
    if (paused_) return;
    now_ = gameTime();
    // Must come before paused_ is set, because update() retires nothing while paused. Effects
    // already over are thus recorded at their own end.
    update(now_);
    paused_ = true;
    pausedAt_ = now_;
    backend_->pauseAll();
}

void Audio::resumeAllEffects() {
    if (!paused_) return;
    now_ = gameTime();
    // An effect due to end at 12, paused at 10 and resumed at 15, now ends at 17.
    double shift = now_ - pausedAt_;
    for (auto& p : playing_)
        if (p.endsAt >= 0) p.endsAt += shift;
    paused_ = false;
    backend_->resumeAll();
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    backend_->setEffectsVolume(effectsVolume_);
}

bool Audio::isEffectPlaying(int id) const {
    // Effects held by a pause still count as playing, since they stay in the list.
    return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.id == id; });
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    // Music is the same in every language: the file at the top of the folder.
    std::optional<std::string> path =
        file.empty() ? std::nullopt
                     : (resources_ ? resources_->resolve(file) : std::optional<std::string>(file));
    music_.file = file;
    music_.loop = loop;
    music_.paused = false;
    music_.playing = path && backend_->playMusic(*path, loop);
    if (!music_.playing) {
        // One entry per name, so a missing track is logged once however often it is asked for.
        if (std::find(missingMusic_.begin(), missingMusic_.end(), file) == missingMusic_.end()) {
            logf("Audio: music \"%s\" not found or unreadable", file.c_str());
            missingMusic_.push_back(file);
        }
        if (path) backend_->stopMusic();
    }
}

void Audio::stopBackgroundMusic() {
    backend_->stopMusic();
    music_.playing = false;
    music_.paused = false;
}

void Audio::pauseBackgroundMusic() {
    if (!music_.playing) return;
    backend_->pauseMusic();
    music_.paused = true;
}

void Audio::resumeBackgroundMusic() {
    if (!music_.playing || !music_.paused) return;
    backend_->resumeMusic();
    music_.paused = false;
}

void Audio::setBackgroundMusicVolume(float v) {
    music_.volume = std::clamp(v, 0.0f, 1.0f);
    // The backend gets the product, so the chosen volume and the duck do not overwrite each other:
    // 0.8 with a duck of 0.5 sends 0.4.
    backend_->setMusicVolume(music_.volume * music_.duck);
}

void Audio::setSpokenTest(std::function<bool(const std::string&)> isSpoken) {
    spoken_ = std::move(isSpoken);
}

bool Audio::isSpoken(const std::string& file) const {
    // A test that has been set replaces the lookup in resources; it does not add to it.
    if (spoken_) return spoken_(file);
    return resources_ && resources_->isSpokenLine(file);
}

void Audio::applyDuck(double now) {
    const bool speaking =
        std::any_of(playing_.begin(), playing_.end(), [](const Playing& p) { return p.spoken; });
    // The backend's volume is left alone unless advance() returns true.
    if (!duck_.advance(now, speaking)) return;
    music_.duck = duck_.gain();
    backend_->setMusicVolume(music_.volume * music_.duck);
}

void Audio::update(double now) {
    now_ = std::max(now_, now);
    if (paused_) {
        // Pausing skips the end checks below, since the end times are not moved until
        // resumeAllEffects().
        duck_.hold(now_);
        return;
    }
    for (size_t i = 0; i < playing_.size();) {
        Playing& p = playing_[i];
        if (p.endsAt >= 0 && p.endsAt <= now_) {
            // The computed end is recorded, not the frame's time: a sound ending at 3.20 and
            // noticed at 3.25 is noted as 3.20.
            played_[p.record].stopped = p.endsAt;
            playing_.erase(playing_.begin() + long(i));
        } else {
            // Step on only when nothing was erased; an erase moves the next effect into this
            // index.
            ++i;
        }
    }
    applyDuck(now_);
}

std::vector<std::string> Audio::missing() const {
    std::vector<std::string> out;
    // Shared by both loops, so a name missing as effect and as music is listed once, among the
    // effects.
    std::set<std::string> seen;
    for (const auto& r : played_)
        if (r.missing && seen.insert(r.file).second) out.push_back(r.file);
    for (const auto& f : missingMusic_)
        if (seen.insert(f).second) out.push_back(f);
    return out;
}

} // namespace cw
