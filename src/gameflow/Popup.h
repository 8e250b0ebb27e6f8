// The message popup: a text with a confirm button that closes it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ks {
class Button;
class Text;
}  // namespace ks
class PopupAnim;

class Popup : public ks::Component {
    KS_COMPONENT(Popup, ks::Component)

  public:
    ks::Ref<PopupAnim> popupAnim;
    ks::Ref<ks::Button> confirmButton;
    ks::Ref<ks::Button> cancleButton;
    ks::Ref<ks::Text> content;

    void Start() override;
    void ShowConfirmToClose(std::string msg);
    void ClosePopup();
};
