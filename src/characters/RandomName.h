// Makes up the short nonsense names shown on the contestants' name tags.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// Holds the syllable lists and joins one entry from each of the first two into a name. Names are
// drawn independently, so two contestants can receive the same one.
class RandomName : public ks::Component {
    KS_COMPONENT(RandomName, ks::Component)

  public:
    static inline ks::Ref<RandomName> Instance;

    // "Ho" is listed twice, so it comes up in 2 of 21 draws and each other entry in 1 of 21.
    // Capitals belong to the entries: "he", "dy" and "de" start a name in lower case.
    std::vector<std::string> nameComponent1 = {"Ge", "Me",  "Ta", "Bo",  "Ke", "Ra", "Ne",
                                               "Mi", "Tau", "Ha", "Con", "Em", "La", "No",
                                               "Th", "Ho",  "Ho", "he",  "dy", "de", "Le"};
    std::vector<std::string> nameComponent2 = {"oo", "ue", "as", "to", "ra", "me", "io", "so",
                                               "eu", "sa", "ot", "ar", "os", "uy", "hi"};

  private:
    // Filled on construction; nothing reads them.
    std::vector<std::string> nameComponent3 = {"a", "e", "i", "o", "u"};
    std::vector<std::string> nameComponent4 = {"n", "m", "s", "t"};
    std::vector<std::string> nameComponent5 = {"y", "o", "a"};

  public:
    void Awake() override;
    std::string GetNameRandomed();
};
