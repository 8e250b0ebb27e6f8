// Copies of the first bot under the crowd manager, registered with it, on a wider start block
// and a ground long enough to hold it.
#include "app/DevCrowd.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "characters/BotController.h"
#include "characters/CharacterBase.h"
#include "characters/CharacterManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"

namespace {

// The start block's rows stay inside the course's walls.
constexpr int kRowWidth = 12;
// Rows lie about this far apart (the manager draws 0.7..1.5 per row).
constexpr float kRowDepth = 1.5f;

void Register(CharacterManager& manager, CharacterBase* c) {
    for (auto* list : {&manager.allCharacters, &manager.characterRemaining}) {
        if (std::none_of(list->begin(), list->end(), [c](const auto& r) { return r.get() == c; }))
            list->emplace_back(c);
    }
}

// The ground reaches back behind the last row, so no contestant starts over the void.
void LengthenGround(ks::World& world, int rows) {
    ks::GameObject* ground = world.Find("World/Ground");
    auto* box = ground ? ground->GetComponent<ks::BoxCollider>() : nullptr;
    if (!box) return;
    const ks::Vec3 size = box->size();
    const ks::Vec3 centre = ground->transform().position();
    const float back = -static_cast<float>(rows) * kRowDepth - 2.0f;
    const float front = centre.z + size.z * 0.5f;
    if (centre.z - size.z * 0.5f <= back) return;
    box->SetSize(ks::Vec3(size.x, size.y, front - back));
    ground->transform().SetPosition(ks::Vec3(centre.x, centre.y, (front + back) * 0.5f));
}

}  // namespace

void DevCrowd::Grow(ks::World& world, int contestants) {
    CharacterManager* manager = CharacterManager::Instance.get();
    if (!manager) {
        ks::Log::Host(ks::LogLevel::Warning, "--crowd: the scene has no crowd manager");
        return;
    }
    std::vector<CharacterBase*> existing;
    manager->gameObject().GetComponentsInChildren(existing, true);
    const BotController* original = nullptr;
    for (CharacterBase* c : existing)
        if (!original) original = dynamic_cast<const BotController*>(c);
    if (!original) {
        ks::Log::Host(ks::LogLevel::Warning, "--crowd: the crowd has no bot to copy");
        return;
    }
    const int have = static_cast<int>(existing.size());
    contestants = std::min(contestants, kMaxContestants);
    if (contestants <= have) {
        ks::Log::Host(ks::LogLevel::Warning, "--crowd " + std::to_string(contestants) +
                                                 ": the scene already holds " +
                                                 std::to_string(have) + " contestants");
        return;
    }
    for (CharacterBase* c : existing) Register(*manager, c);
    ks::Transform* parent = &manager->transform();
    for (int i = have; i < contestants; ++i) {
        ks::GameObject* copy = world.Instantiate(original->gameObject(), parent);
        copy->SetName("Bot" + std::to_string(i - 1));
        if (auto* bot = copy->GetComponent<BotController>()) Register(*manager, bot);
    }
    manager->maxCharPerRow = std::max(manager->maxCharPerRow, kRowWidth);
    LengthenGround(world, (contestants + kRowWidth - 1) / kRowWidth);
    ks::Log::Host(ks::LogLevel::Info, "--crowd: " + std::to_string(contestants) + " contestants");
}
