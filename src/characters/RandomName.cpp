// Random names: a first syllable followed directly by a second one.
#include "characters/RandomName.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

void RandomName::Awake() {
    Instance = this;
}

std::string RandomName::GetNameRandomed() {
    // An empty list gives an empty name; going on would ask for a range from 0 to -1.
    if (nameComponent1.empty() || nameComponent2.empty()) return {};
    ks::Random& random = world().random();
    // Range includes its upper bound, hence the minus one: five entries draw from 0 to 4. The two
    // picks are independent and nothing remembers earlier names, so a name can come up twice.
    const int i = random.Range(0, static_cast<int>(nameComponent1.size()) - 1);
    const int j = random.Range(0, static_cast<int>(nameComponent2.size()) - 1);
    return nameComponent1[static_cast<size_t>(i)] + nameComponent2[static_cast<size_t>(j)];
}

KS_REFLECT(RandomName) {
    t.Field("nameComponent1", &RandomName::nameComponent1);
    t.Field("nameComponent2", &RandomName::nameComponent2);
    t.Field("nameComponent3", &RandomName::nameComponent3);
    t.Field("nameComponent4", &RandomName::nameComponent4);
    t.Field("nameComponent5", &RandomName::nameComponent5);
    t.Method("GetNameRandomed", &RandomName::GetNameRandomed);
}
