// The game's generated assets as named recipes: the synthesized clips, the animator controllers
// and the candy pieces' meshes. Scene files name them; nothing here is laid out in a scene.
#include "content/Recipes.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "characters/CharacterBase.h"
#include "content/candy/CandyMeasures.h"
#include "content/candy/CandyPieces.h"
#include "content/candy/CandyShapes.h"
#include "gameflow/WarningSm.h"
#include "gameflow/WinSM.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/RecipeBook.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/render/Mesh.h"

namespace {

using ClipTable = std::map<std::string, std::shared_ptr<ks::AudioClip>, std::less<>>;

// ---- sounds ---------------------------------------------------------------------------------

// The sound manager's clips, made in one go: the noise generator is shared, so their samples
// depend on the order they are made in.
void SoundManagerClips(ClipTable& out) {
    using W = ks::Waveform;
    const ks::Synth s;
    ks::Envelope click{0.002f, 0.02f, 0.3f, 0.03f};
    ks::Envelope pluck{0.005f, 0.1f, 0.2f, 0.1f};
    ks::Synth noise(s.sampleRate(), 7);
    auto add = [&out](std::shared_ptr<ks::AudioClip> clip) {
        const std::string name = clip->name;
        out.emplace(name, std::move(clip));
    };
    add(s.MakeClip("Button", s.Tone(W::Square, 880, 660, 0.08f, 0.3f, click)));
    add(s.MakeClip("Death", s.Tone(W::Saw, 400, 80, 0.6f, 0.4f, pluck)));
    add(s.MakeClip("Shoot", noise.Noise(0.25f, 0.6f, pluck, 0.2f)));
    // Each composed clip is sized once up front and handed over, not grown and copied.
    ks::Samples tick;
    tick.reserve(static_cast<size_t>(s.sampleRate()) * 10);
    for (int i = 0; i < 10; ++i)
        s.MixInto(tick, s.Tone(W::Sine, 1000, 1000, 0.08f, 0.4f, click), static_cast<float>(i));
    add(s.MakeClip("Countdown", std::move(tick)));
    add(s.MakeClip("StartScan", s.Tone(W::Triangle, 300, 1200, 0.5f, 0.3f, pluck)));
    ks::Samples cheer = noise.Noise(0.8f, 0.3f, pluck, 0.5f);
    s.MixInto(cheer, s.Tone(W::Sine, 660, 990, 0.4f, 0.3f, pluck), 0);
    add(s.MakeClip("Cenfetti", std::move(cheer)));
    add(s.MakeClip("GlassBreak", noise.Noise(0.5f, 0.5f, pluck, 0)));
    add(s.MakeClip("HitGlass", s.Tone(W::Sine, 2400, 1800, 0.15f, 0.4f, click)));

    ks::Samples pop;
    pop.reserve(static_cast<size_t>(s.sampleRate()) * 2);
    for (int i = 0; i < 4; ++i)
        s.MixInto(pop, s.Tone(W::Sine, 500, 250, 0.06f, 0.4f, {0.002f, 0.03f, 0.2f, 0.02f}),
                  0.25f * static_cast<float>(i));
    s.MixInto(pop, s.Silence(1.0f), 0);
    add(s.MakeClip("Pop", std::move(pop)));
    ks::Samples tune;
    tune.reserve(static_cast<size_t>(s.sampleRate()) * 4);
    const float notes[] = {262, 330, 392, 330, 294, 349, 440, 349};
    for (int i = 0; i < 8; ++i)
        s.MixInto(tune, s.Tone(W::Triangle, notes[i], notes[i], 0.45f, 0.2f),
                  0.5f * static_cast<float>(i));
    add(s.MakeClip("BgMusic", std::move(tune)));
}

// The referee's two calls: a bright rising phrase for green, a low falling one for red.
void RefereeClips(ClipTable& out) {
    const ks::Synth synth;
    ks::Envelope voice{0.02f, 0.1f, 0.7f, 0.15f};
    ks::Samples green = synth.Tone(ks::Waveform::Triangle, 523, 659, 0.35f, 0.45f, voice);
    synth.MixInto(green, synth.Tone(ks::Waveform::Triangle, 659, 784, 0.35f, 0.45f, voice), 0.4f);
    ks::Samples red = synth.Tone(ks::Waveform::Square, 392, 262, 0.6f, 0.35f, voice);
    out.emplace("GreenLight", synth.MakeClip("GreenLight", std::move(green)));
    out.emplace("RedLight", synth.MakeClip("RedLight", std::move(red)));
}

// A soft thud on sand, shared by every contestant's footstep source.
void FootstepClip(ClipTable& out) {
    ks::Synth synth(48000, 7);
    out.emplace(
        "Footstep",
        synth.MakeClip("Footstep",
                       synth.Noise(0.07f, 0.35f, ks::Envelope{0.005f, 0.03f, 0.3f, 0.03f}, 0.85f)));
}

// The candy's cracks, one voice each.
void CrackClips(ClipTable& out) {
    const float pitches[] = {180, 140, 220};
    for (int i = 0; i < 3; ++i) {
        ks::Synth synth(48000, static_cast<uint64_t>(31 + i));
        ks::Samples crack = synth.Noise(0.16f, 0.7f, {0.001f, 0.04f, 0.25f, 0.08f}, 0.15f);
        synth.MixInto(crack,
                      synth.Tone(ks::Waveform::Triangle, pitches[i], pitches[i] * 0.5f, 0.12f, 0.4f,
                                 {0.001f, 0.03f, 0.2f, 0.06f}),
                      0);
        ks::Synth::Clamp(crack);
        const std::string name = "CandyCrack" + std::to_string(i);
        out.emplace(name, synth.MakeClip(name, std::move(crack)));
    }
}

// Every clip, made once for the process: clips never change once made.
const ClipTable& Clips() {
    static const ClipTable table = [] {
        ClipTable t;
        SoundManagerClips(t);
        RefereeClips(t);
        FootstepClip(t);
        CrackClips(t);
        return t;
    }();
    return table;
}

// ---- animator controllers -------------------------------------------------------------------

// Opening plays on show; the "Deactive" trigger plays the closing, whose start fades the
// overlay and whose end hides the popup.
std::shared_ptr<ks::AnimatorController> PopupController() {
    constexpr float kOpenSeconds = 0.25f;
    constexpr float kCloseSeconds = 0.25f;
    auto c = std::make_shared<ks::AnimatorController>("Popup");
    c->AddTrigger("Deactive");
    c->AddState("Open", kOpenSeconds);
    c->AddState("Close", kCloseSeconds)
        .Event(0.0f, "FadeInParentOverlay")
        .Event(1.0f, "DeactiveEvent");
    c->AddState("Closed", 1.0f, true);
    c->SetDefaultState("Open");
    c->AddAnyStateTransition("Close").When("Deactive", ks::AnimatorConditionMode::If);
    c->AddTransition("Close", "Closed").ExitTime(1.0f);
    c->Resolve();
    return c;
}

// Any-state moves other than death and the dance hold only for a contestant that is neither down
// nor dancing: two any-state transitions that both hold would hand the state back and forth every
// frame, and neither clip would ever play on.
void Alive(ks::AnimatorTransition& t) {
    t.When(CharacterBase::DeathAnim, ks::AnimatorConditionMode::Equals, 0)
        .When(CharacterBase::WinAnim, ks::AnimatorConditionMode::Equals, 0);
}

std::shared_ptr<ks::AnimatorController> ContestantController() {
    using Mode = ks::AnimatorConditionMode;
    auto c = std::make_shared<ks::AnimatorController>("Contestant");
    c->AddFloat(CharacterBase::MoveSpeedAnim);
    c->AddInt(CharacterBase::DeathAnim);
    c->AddInt(CharacterBase::MoveOverAnim);
    c->AddInt(CharacterBase::WinAnim);
    c->AddBool(CharacterBase::TumbleAnim);
    c->AddBool(CharacterBase::SitAnim);
    c->AddBool(CharacterBase::JumpAnim);
    c->AddTrigger(CharacterBase::FallingDownAnim);

    c->AddState("Idle", 1.0f, true);
    c->AddState("Run", 0.6f, true).Event(0.25f, "Footstep").Event(0.75f, "Footstep");
    c->SetDefaultState("Idle");
    c->AddTransition("Idle", "Run").When(CharacterBase::MoveSpeedAnim, Mode::Greater, 0.05f);
    c->AddTransition("Run", "Idle").When(CharacterBase::MoveSpeedAnim, Mode::Less, 0.05f);

    for (int i = 1; i <= 5; ++i) {
        const std::string death = "Death" + std::to_string(i);
        c->AddState(death, 1.2f);
        c->AddAnyStateTransition(death).When(CharacterBase::DeathAnim, Mode::Equals,
                                             static_cast<float>(i));
        const std::string dance = "Dance" + std::to_string(i);
        c->AddState(dance, 2.0f, true).Behaviour(std::make_shared<WinSM>());
        c->AddAnyStateTransition(dance)
            .When(CharacterBase::WinAnim, Mode::Equals, static_cast<float>(i))
            .When(CharacterBase::DeathAnim, Mode::Equals, 0);
        // A reset clears both: the contestant stands up for the next round.
        c->AddTransition(death, "Idle").When(CharacterBase::DeathAnim, Mode::Equals, 0);
        c->AddTransition(dance, "Idle").When(CharacterBase::WinAnim, Mode::Equals, 0);
    }
    for (int i = 1; i <= 4; ++i) {
        const std::string stumble = "MoveOver" + std::to_string(i);
        c->AddState(stumble, 0.8f);
        Alive(c->AddAnyStateTransition(stumble).When(CharacterBase::MoveOverAnim, Mode::Equals,
                                                     static_cast<float>(i)));
        c->AddTransition(stumble, "Run").When(CharacterBase::MoveOverAnim, Mode::Equals, 0);
    }
    // The tumble's last frame stands the contestant up again.
    c->AddState("Tumble", 1.4f).Event(1.0f, "EndFalling");
    Alive(c->AddAnyStateTransition("Tumble").When(CharacterBase::TumbleAnim, Mode::If));
    c->AddTransition("Tumble", "Idle").When(CharacterBase::TumbleAnim, Mode::IfNot);
    c->AddState("Sit", 1.0f, true);
    Alive(c->AddAnyStateTransition("Sit").When(CharacterBase::SitAnim, Mode::If));
    c->AddTransition("Sit", "Idle").When(CharacterBase::SitAnim, Mode::IfNot);
    // A jump starts from standing or running; a fall through the glass keeps falling (its
    // trigger is spent on entering) until the contestant runs again, in a later light mode.
    c->AddState("Jump", 0.7f);
    c->AddTransition("Idle", "Jump").When(CharacterBase::JumpAnim, Mode::If);
    c->AddTransition("Run", "Jump").When(CharacterBase::JumpAnim, Mode::If);
    c->AddTransition("Jump", "Idle").When(CharacterBase::JumpAnim, Mode::IfNot);
    c->AddState("FallingDown", 1.0f, true);
    c->AddAnyStateTransition("FallingDown").When(CharacterBase::FallingDownAnim, Mode::If);
    c->AddTransition("FallingDown", "Idle")
        .When(CharacterBase::MoveSpeedAnim, Mode::Greater, 0.05f);
    c->Resolve();
    return c;
}

std::shared_ptr<ks::AnimatorController> WarningController() {
    auto c = std::make_shared<ks::AnimatorController>("Warning");
    c->AddTrigger("Active");
    c->AddState("Hidden", 1.0f, true).Event(0.0f, "FlashOff");
    c->AddState("Flash", 1.0f).Event(0.0f, "FlashOn").Behaviour(std::make_shared<WarningSm>());
    c->SetDefaultState("Hidden");
    c->AddAnyStateTransition("Flash").When("Active", ks::AnimatorConditionMode::If);
    c->AddTransition("Flash", "Hidden").ExitTime(1.0f);
    c->Resolve();
    return c;
}

std::shared_ptr<ks::AnimatorController> NeedleController() {
    auto c = std::make_shared<ks::AnimatorController>("Needle");
    c->AddFloat("Speed", 1);
    // Each stroke of the cutting animation sends up a spray of candy dust.
    ks::AnimatorState& cut = c->AddState("Cut", 0.4f, true);
    cut.speedParameter = "Speed";
    cut.Event(0.0f, "PlayCutPs");
    c->SetDefaultState("Cut");
    c->Resolve();
    return c;
}

// ---- candy pieces ---------------------------------------------------------------------------

bool ReadPieceArgs(const ks::Json& args, const CandyShape*& shape, int& piece, std::string& err) {
    if (!args.is_object() || !args.contains("shape") || !args["shape"].is_string() ||
        !args.contains("piece") || !args["piece"].is_number_integer()) {
        err = "expected {\"shape\": name, \"piece\": index}";
        return false;
    }
    for (const CandyShape& s : CandyShapes())
        if (s.name == args["shape"].get<std::string>()) shape = &s;
    if (!shape) {
        err = "no candy shape named '" + args["shape"].get<std::string>() + "'";
        return false;
    }
    piece = args["piece"].get<int>();
    return true;
}

}  // namespace

std::vector<CandyPiece> CandyPiecesOf(const CandyShape& shape) {
    CandyPieceCuts cuts;
    cuts.centre = shape.cutCentre;
    cuts.discRadius = kCandyDiscRadius;
    cuts.shapePieces = kCandyShapePieces;
    cuts.ringPieces = kCandyRingPieces;
    return CutCandy(shape.outline, cuts);
}

void RegisterGameRecipes() {
    using Clip = ks::RecipeBook::Recipe<ks::AudioClip>;
    for (const auto& [name, clip] : Clips())
        ks::RecipeBook::Register<ks::AudioClip>(
            name, Clip([clip = clip](const ks::Json&, std::string&) { return clip; }));

    using Controller = ks::RecipeBook::Recipe<ks::AnimatorController>;
    const std::pair<const char*, std::shared_ptr<ks::AnimatorController> (*)()> controllers[] = {
        {"Popup", &PopupController},
        {"Contestant", &ContestantController},
        {"Warning", &WarningController},
        {"Needle", &NeedleController}};
    for (const auto& [name, make] : controllers)
        ks::RecipeBook::Register<ks::AnimatorController>(
            name, Controller([make = make](const ks::Json&, std::string&) { return make(); }));

    ks::RecipeBook::Register<ks::Mesh>(
        "CandyPiece", ks::RecipeBook::Recipe<ks::Mesh>([](const ks::Json& args, std::string& err) {
            const CandyShape* shape = nullptr;
            int index = 0;
            if (!ReadPieceArgs(args, shape, index, err)) return std::shared_ptr<ks::Mesh>();
            const std::vector<CandyPiece> pieces = CandyPiecesOf(*shape);
            if (index < 0 || index >= static_cast<int>(pieces.size())) {
                err = "the " + shape->name + " candy has " + std::to_string(pieces.size()) +
                      " pieces";
                return std::shared_ptr<ks::Mesh>();
            }
            return PieceMesh(pieces[static_cast<size_t>(index)], kCandyDiscHeight);
        }));
}
